#pragma once

#include <QObject>
#include <QPointer>
#include <vector>

#include "zef/ObservableBoolean.h"

namespace folivex::zef {

// Ties the enabled or visible state of controls to conditions. A target is a widget, an action
// or a menu (a menu's entry in its menu bar or parent menu: hiding it removes the whole menu).
// Each state follows its condition from the moment it is tied; refresh() is the one place that
// evaluates every condition again and applies every state, for conditions computed from values
// that do not signal their changes.
class ControlStates : public QObject {
  Q_OBJECT

 public:
  explicit ControlStates(QObject* parent = nullptr) : QObject(parent) {}

  // Enabled exactly while the condition holds.
  void enableWhen(QObject* target, ObservableBoolean* condition) { tie(target, condition, Kind::ENABLED, false); }
  // Disabled exactly while the condition holds.
  void disableWhen(QObject* target, ObservableBoolean* condition) { tie(target, condition, Kind::ENABLED, true); }
  // Shown exactly while the condition holds.
  void showWhen(QObject* target, ObservableBoolean* condition) { tie(target, condition, Kind::VISIBLE, false); }

  void refresh();

  // Whether the target is shown by its own state (a widget inside a hidden window counts as
  // shown): the state this class sets, for tests and for callers that read it back.
  static bool isShown(const QObject* target);
  static bool isEnabled(const QObject* target);

 private:
  enum class Kind { ENABLED, VISIBLE };
  struct Tie {
    QPointer<QObject> target;
    QPointer<ObservableBoolean> condition;
    Kind kind;
    bool negate;
  };

  void tie(QObject* target, ObservableBoolean* condition, Kind kind, bool negate);
  static void apply(const Tie& tie);

  std::vector<Tie> ties_;
};

}  // namespace folivex::zef
