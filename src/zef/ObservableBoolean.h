#pragma once

#include <QObject>
#include <functional>

namespace folivex::zef {

// A truth value that tells when it changes: the conditions that switch validators on and off
// and that enable buttons. Either set directly, or computed from a function that is evaluated
// again whenever one of the watched signals fires.
class ObservableBoolean : public QObject {
  Q_OBJECT

 public:
  explicit ObservableBoolean(bool value = false, QObject* parent = nullptr);
  ObservableBoolean(std::function<bool()> compute, QObject* parent);

  bool get() const { return value_; }
  // Only for a value without compute function; emits changed() when the value flips.
  void set(bool value);

  // Evaluates the compute function again whenever sender emits signal.
  template <class Sender, class Signal>
  ObservableBoolean& watch(Sender* sender, Signal signal) {
    connect(sender, signal, this, &ObservableBoolean::reevaluate);
    return *this;
  }

  // A watch on another condition.
  ObservableBoolean& watch(ObservableBoolean* other) { return watch(other, &ObservableBoolean::changed); }

 public slots:
  void reevaluate();

 signals:
  void changed(bool value);

 private:
  void apply(bool value);

  std::function<bool()> compute_;
  bool value_;
};

}  // namespace folivex::zef
