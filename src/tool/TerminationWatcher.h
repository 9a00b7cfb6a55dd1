#pragma once

#include <QObject>
#include <array>
#include <functional>
#include <signal.h>

class QSocketNotifier;

namespace folivex::tool {

// Answers a termination request (SIGTERM, SIGINT, SIGHUP: a logout, kill, Ctrl+C in the terminal)
// on the event loop instead of letting the signal end the process on the spot, which would leave
// every page image file behind. The handler only writes the signal's number into a pipe; the
// event loop reads it and runs the action, by default deleteAndExit. One instance at a time;
// the previous handlers come back when it goes.
class TerminationWatcher : public QObject {
 public:
  static constexpr std::array<int, 3> SIGNALS{SIGTERM, SIGINT, SIGHUP};

  explicit TerminationWatcher(std::function<void(int signal)> action = deleteAndExit, QObject* parent = nullptr);
  ~TerminationWatcher() override;
  TerminationWatcher(const TerminationWatcher&) = delete;
  TerminationWatcher& operator=(const TerminationWatcher&) = delete;

  // Deletes the temporary files marked for deletion on exit, then ends the process with status
  // 128 + signal, as the signal's default action would report it. Nothing else is written: the
  // request came from outside, and there is nobody to ask about unsaved changes.
  static void deleteAndExit(int signal);

 private:
  void readSignal();

  std::function<void(int)> action_;
  int pipe_[2] = {-1, -1};
  QSocketNotifier* notifier_ = nullptr;
  std::array<struct sigaction, SIGNALS.size()> previous_{};
};

}  // namespace folivex::tool
