#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace folivex::uitest {

// Runs action on the first modal window that appears (polling from the event loop, so it works
// inside the nested loop of a modal dialog). Gives up after a few seconds.
inline void whenModal(std::function<void(QWidget* modal)> action, int attempts = 500) {
  QTimer::singleShot(10, [action = std::move(action), attempts]() mutable {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal->isVisible()) {
      action(modal);
    } else if (attempts > 0) {
      whenModal(std::move(action), attempts - 1);
    }
  });
}

// Processes events until condition holds or the time is up; returns the condition.
inline bool waitUntil(const std::function<bool()>& condition, int milliseconds = 5000) {
  QDeadlineTimer deadline(milliseconds);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// Sends the window a close request, as its title-bar close button does.
inline void titleBarClose(QWidget* window) { window->close(); }

}  // namespace folivex::uitest
