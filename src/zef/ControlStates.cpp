/*
 * Keeps a list of ties between controls and conditions and pushes each condition's value into the
 * control's enabled or visible state. A tie is applied once when made, again on each changed
 * signal of its condition, and again by refresh. Targets and conditions are not owned; a tie whose
 * target or condition has been destroyed stays in the list and does nothing.
 */
#include "zef/ControlStates.h"

#include <QAction>
#include <QMenu>
#include <QWidget>
#include <stdexcept>

#include "zef/lang/ObjectUtils.h"

namespace folivex::zef {

namespace {

// A menu is shown and enabled through its entry in the menu bar or parent menu.
QObject* stateHolder(QObject* target) {
  if (auto* menu = qobject_cast<QMenu*>(target)) return menu->menuAction();
  return target;
}

void setState(QObject* target, bool visible, bool value) {
  QObject* holder = stateHolder(target);
  if (auto* action = qobject_cast<QAction*>(holder)) {
    visible ? action->setVisible(value) : action->setEnabled(value);
  } else if (auto* widget = qobject_cast<QWidget*>(holder)) {
    visible ? widget->setVisible(value) : widget->setEnabled(value);
  } else {
    throw std::invalid_argument("A control state needs a widget, an action or a menu");
  }
}

}  // namespace

void ControlStates::tie(QObject* target, ObservableBoolean* condition, Kind kind, bool negate) {
  lang::ObjectUtils::requireNonNull(target, "target");
  lang::ObjectUtils::requireNonNull(condition, "condition");
  ties_.push_back({target, condition, kind, negate});
  const Tie& added = ties_.back();
  apply(added);
  // Captures the index, not a reference, because a later push_back may move the ties; indexes stay
  // valid as nothing removes a tie.
  connect(condition, &ObservableBoolean::changed, this, [this, index = ties_.size() - 1] { apply(ties_[index]); });
}

void ControlStates::apply(const Tie& tie) {
  if (tie.target == nullptr || tie.condition == nullptr) return;
  // The inequality applies the negation: a true condition with negate set gives false, so
  // disableWhen disables.
  setState(tie.target, tie.kind == Kind::VISIBLE, tie.condition->get() != tie.negate);
}

void ControlStates::refresh() {
  for (const Tie& tie : ties_) {
    if (tie.condition != nullptr) tie.condition->reevaluate();
  }
  // Applies every tie, even where the value did not change, so a state set elsewhere is
  // overwritten.
  for (const Tie& tie : ties_) apply(tie);
}

bool ControlStates::isShown(const QObject* target) {
  QObject* holder = stateHolder(const_cast<QObject*>(target));
  if (auto* action = qobject_cast<QAction*>(holder)) return action->isVisible();
  if (auto* widget = qobject_cast<QWidget*>(holder)) return !widget->isHidden();
  return false;
}

bool ControlStates::isEnabled(const QObject* target) {
  QObject* holder = stateHolder(const_cast<QObject*>(target));
  if (auto* action = qobject_cast<QAction*>(holder)) return action->isEnabled();
  if (auto* widget = qobject_cast<QWidget*>(holder)) return widget->isEnabled();
  return false;
}

}  // namespace folivex::zef
