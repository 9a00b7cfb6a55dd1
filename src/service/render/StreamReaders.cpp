/*
 * Cuts what a child process writes into lines, in two ways. LineReader blocks its caller until a
 * line end or the end of the stream comes, while ErrorDrain reads on a thread of its own into a
 * bounded queue. There run() appends under mutex_ and signals changed_, and takeLatestLine() waits
 * on that signal, takes the newest line and empties the queue. stop() reaches the thread through
 * the wake_ pipe, so the pipe is closed only after the join.
 */
#include "service/render/StreamReaders.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace folivex::service::render {

namespace {

// Bounds on what a misbehaving child can make us keep.
constexpr std::size_t kMaxKeptLines = 100;
constexpr std::size_t kMaxLineLength = 64 * 1024;
// How long a child that has written a line may take to write the next one of the same report.
constexpr std::chrono::milliseconds kSettleTime{100};

}  // namespace

// Overwrites the buffer from its start, so it may be called only when begin_ has reached end_.
// ended_ keeps it from reading again after the end.
bool LineReader::fill() {
  if (ended_) {
    return false;
  }
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_, sizeof buffer_);
    if (n > 0) {
      begin_ = 0;
      end_ = static_cast<std::size_t>(n);
      return true;
    }
    if (n == 0) {
      ended_ = true;
      return false;
    }
    if (errno != EINTR) {
      throw std::system_error(errno, std::generic_category(), "Cannot read from the renderer");
    }
  }
}

std::optional<std::string> LineReader::readLine() {
  std::string line;
  bool any = false;
  for (;;) {
    if (begin_ == end_ && !fill()) {
      if (any) {
        return line;
      }
      return std::nullopt;
    }
    // A carriage return ends a line at once, without waiting for a line feed that may never come;
    // the line feed is skipped on the next call, even from a new buffer. "a\r\nb\n" gives "a",
    // then "b", with no empty line between.
    if (skipLineFeed_) {
      skipLineFeed_ = false;
      if (buffer_[begin_] == '\n') {
        ++begin_;
        continue;
      }
    }
    any = true;
    for (std::size_t i = begin_; i < end_; ++i) {
      const char c = buffer_[i];
      if (c == '\n' || c == '\r') {
        line.append(buffer_ + begin_, i - begin_);
        begin_ = i + 1;
        skipLineFeed_ = c == '\r';
        return line;
      }
    }
    line.append(buffer_ + begin_, end_ - begin_);
    begin_ = end_;
  }
}

ErrorDrain::ErrorDrain(int fd) : fd_(fd) {
  if (::pipe2(wake_, O_CLOEXEC) != 0) {
    throw std::system_error(errno, std::generic_category(), "Cannot create a pipe");
  }
  thread_ = std::thread([this] { run(); });
}

ErrorDrain::~ErrorDrain() {
  stop();
  ::close(wake_[0]);
  ::close(wake_[1]);
}

// The byte makes wake_[0] readable and so ends the poll in run(). After the join the thread is no
// longer joinable, which makes a second call do nothing.
void ErrorDrain::stop() {
  if (thread_.joinable()) {
    char byte = 0;
    while (::write(wake_[1], &byte, 1) < 0 && errno == EINTR) {
    }
    thread_.join();
  }
}

void ErrorDrain::run() {
  std::string partial;
  bool dropping = false;  // the rest of an over-long line is skipped
  char buffer[4096];
  auto push = [this](std::string line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(std::move(line));
    ++pushed_;
    if (lines_.size() > kMaxKeptLines) {
      lines_.pop_front();
    }
    changed_.notify_all();
  };
  bool afterCarriageReturn = false;
  for (;;) {
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) {
        continue;
      }
      break;
    }
    // Tested before the read, so a stop wins over waiting input; a partial line is then dropped.
    if (fds[1].revents != 0) {
      break;
    }
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      if (!partial.empty()) {
        push(std::move(partial));
      }
      break;
    }
    for (ssize_t i = 0; i < n; ++i) {
      const char c = buffer[i];
      if (afterCarriageReturn && c == '\n') {
        afterCarriageReturn = false;
        continue;
      }
      afterCarriageReturn = c == '\r';
      if (c == '\n' || c == '\r') {
        push(std::move(partial));
        partial.clear();
        dropping = false;
      } else if (!dropping) {
        partial.push_back(c);
        if (partial.size() >= kMaxLineLength) {
          dropping = true;
        }
      }
    }
  }
  // Each way out of the loop comes here, so a waiting caller wakes now instead of at its timeout.
  std::lock_guard lock(mutex_);
  ended_ = true;
  changed_.notify_all();
}

std::optional<std::string> ErrorDrain::takeLatestLine(std::chrono::milliseconds timeout, bool untilEnd) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::unique_lock lock(mutex_);
  if (untilEnd) {
    changed_.wait_until(lock, deadline, [this] { return ended_; });
  }
  // With a line at hand, wait only until the child stops adding lines (its last words usually come
  // in one go), so that the line taken is the one that belongs to the failure, not an older one.
  while (!ended_) {
    if (lines_.empty()) {
      if (!changed_.wait_until(lock, deadline, [this] { return ended_ || !lines_.empty(); })) {
        break;
      }
      continue;
    }
    // Counted by pushed_, since the size of lines_ stays at 100 once the queue is full. Lines at 0
    // and 60 ms move the end of the wait to 160 ms, or to the deadline if that is sooner.
    const std::size_t seen = pushed_;
    const auto settle = std::min(deadline, std::chrono::steady_clock::now() + kSettleTime);
    if (!changed_.wait_until(lock, settle, [this, seen] { return ended_ || pushed_ != seen; })) {
      break;
    }
  }
  if (lines_.empty()) {
    return std::nullopt;
  }
  std::string line = std::move(lines_.back());
  lines_.clear();
  return line;
}

}  // namespace folivex::service::render
