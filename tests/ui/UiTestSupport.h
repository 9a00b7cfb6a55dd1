#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <ostream>

#include "zef/ButtonType.h"
#include "zef/TaskExecutionControl.h"

namespace folivex::zef {

// Readable values in test failure messages.
inline void PrintTo(ButtonType type, std::ostream* out) { *out << buttonText(type).toStdString(); }
inline void PrintTo(WorkerState state, std::ostream* out) {
  static const char* const names[] = {"READY", "SCHEDULED", "RUNNING", "SUCCEEDED", "CANCELLED", "FAILED"};
  *out << names[static_cast<int>(state)];
}

}  // namespace folivex::zef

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
