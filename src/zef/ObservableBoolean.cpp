/*
 * Holds a truth value, set directly or computed, and emits changed() only when it flips.
 */
#include "zef/ObservableBoolean.h"

#include <stdexcept>

namespace folivex::zef {

ObservableBoolean::ObservableBoolean(bool value, QObject* parent) : QObject(parent), value_(value) {}

// compute_ is declared before value_, so it is already filled when the first value is computed
// from it.
ObservableBoolean::ObservableBoolean(std::function<bool()> compute, QObject* parent)
    : QObject(parent), compute_(std::move(compute)), value_(compute_ ? compute_() : false) {}

void ObservableBoolean::set(bool value) {
  if (compute_) throw std::logic_error("A computed condition cannot be set");
  apply(value);
}

void ObservableBoolean::reevaluate() {
  if (compute_) apply(compute_());
}

void ObservableBoolean::apply(bool value) {
  if (value == value_) return;
  // Stored before the signal, so that slots calling get() see the new value.
  value_ = value;
  emit changed(value_);
}

}  // namespace folivex::zef
