/*
 * Turns signals into event loop work through a pipe: the constructor opens it and points the
 * handler at it, the handler writes one byte per signal, and the notifier calls readSignal to pass
 * each number to the action. The write end is shared through a global, so only one watcher can
 * exist at a time.
 */
#include "tool/TerminationWatcher.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "engine/TemporaryFiles.h"
#include "zef/Logging.h"

namespace folivex::tool {

namespace {

// The write end of the watcher's pipe, where the handler can reach it.
volatile sig_atomic_t signalPipe = -1;

extern "C" void writeSignalNumber(int signal) {
  const int saved = errno;
  const int fd = signalPipe;
  // write may change errno, which the interrupted code could be about to read, so it is saved and
  // restored.
  if (fd >= 0) {
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(fd, &number, 1);
  }
  errno = saved;
}

}  // namespace

TerminationWatcher::TerminationWatcher(std::function<void(int)> action, QObject* parent)
    : QObject(parent), action_(std::move(action)) {
  if (signalPipe >= 0) throw std::logic_error("A termination watcher is already installed");
  // Non-blocking at both ends: a full pipe can't hang the handler, and the loop in readSignal
  // stops once the pipe is empty.
  if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw std::system_error(errno, std::generic_category(), "Cannot watch for termination requests");
  }
  signalPipe = pipe_[1];
  notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { readSignal(); });
  struct sigaction handler {};
  handler.sa_handler = writeSignalNumber;
  sigemptyset(&handler.sa_mask);
  handler.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < SIGNALS.size(); ++i) ::sigaction(SIGNALS[i], &handler, &previous_[i]);
}

TerminationWatcher::~TerminationWatcher() {
  // Handlers go back first, so no new signal reaches writeSignalNumber while the pipe is closed.
  for (std::size_t i = 0; i < SIGNALS.size(); ++i) ::sigaction(SIGNALS[i], &previous_[i], nullptr);
  signalPipe = -1;
  delete notifier_;
  ::close(pipe_[0]);
  ::close(pipe_[1]);
}

void TerminationWatcher::deleteAndExit(int signal) {
  // _exit runs no destructors or atexit handlers, so the files must be deleted before it. SIGTERM
  // (15) gives status 143.
  engine::TemporaryFiles::deleteRegisteredNow();
  ::_exit(128 + signal);
}

void TerminationWatcher::readSignal() {
  unsigned char number = 0;
  while (::read(pipe_[0], &number, 1) == 1) {
    zef::logger("TerminationWatcher")->info("Termination request (signal {}): the application ends", number);
    action_(number);
  }
}

}  // namespace folivex::tool
