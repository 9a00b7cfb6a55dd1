#pragma once

#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>

namespace folivex::zef {

// Enter on a button that has the keyboard focus presses that button, not the dialog's default
// one: a user who moved to No or Cancel with Tab and pressed Enter must not get Yes or OK. On
// macOS only the default button answers Enter, as there. Returns whether it pressed a button.
inline bool pressFocusedButton(QDialog& dialog, QKeyEvent* event) {
#ifdef Q_OS_MACOS
  (void)dialog;
  (void)event;
  return false;
#else
  if (event->modifiers() & ~Qt::KeypadModifier) return false;
  if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return false;
  auto* button = qobject_cast<QPushButton*>(dialog.focusWidget());
  if (button == nullptr || !button->isVisible() || !button->isEnabled()) return false;
  button->click();
  event->accept();
  return true;
#endif
}

}  // namespace folivex::zef
