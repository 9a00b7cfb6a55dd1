/*
 * Links two checkable objects by copying the first one's state to the second and then connecting
 * the toggled signal of each to a setter on the other. Both objects are checked before either is
 * touched, because the helpers cast any non-action to QAbstractButton without testing it.
 */
#include "zef/CheckMirror.h"

#include <QAbstractButton>
#include <QAction>
#include <QPointer>
#include <stdexcept>

#include "zef/lang/ObjectUtils.h"

namespace folivex::zef {

namespace {

bool isChecked(QObject* item) {
  if (auto* action = qobject_cast<QAction*>(item)) return action->isChecked();
  return static_cast<QAbstractButton*>(item)->isChecked();
}

void setChecked(QObject* item, bool checked) {
  if (auto* action = qobject_cast<QAction*>(item)) {
    action->setChecked(checked);
  } else {
    static_cast<QAbstractButton*>(item)->setChecked(checked);
  }
}

// Calls follow(checked) whenever the item's checked state changes, for as long as both live.
void onToggled(QObject* item, QObject* other) {
  QPointer<QObject> target(other);
  auto follow = [target](bool checked) {
    // The comparison ends the echo: checking the first item sets the second, whose own
    // toggled(true) finds the first already checked and stops. The QPointer turns null when the
    // target is destroyed.
    if (target != nullptr && isChecked(target) != checked) setChecked(target, checked);
  };
  if (auto* action = qobject_cast<QAction*>(item)) {
    QObject::connect(action, &QAction::toggled, other, follow);
  } else {
    QObject::connect(static_cast<QAbstractButton*>(item), &QAbstractButton::toggled, other, follow);
  }
}

void requireCheckItem(QObject* item, const char* name) {
  lang::ObjectUtils::requireNonNull(item, name);
  if (qobject_cast<QAction*>(item) == nullptr && qobject_cast<QAbstractButton*>(item) == nullptr) {
    throw std::invalid_argument(std::string(name) + " is neither an action nor a button");
  }
}

}  // namespace

void CheckMirror::mirror(QObject* first, QObject* second) {
  requireCheckItem(first, "first");
  requireCheckItem(second, "second");
  // The toggled signal reports only later changes, so the starting state needs this copy.
  setChecked(second, isChecked(first));
  onToggled(first, second);
  onToggled(second, first);
}

}  // namespace folivex::zef
