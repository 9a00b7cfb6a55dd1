#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace folivex::service::render {

// Reads lines from a pipe: a line ends at a line feed, a carriage return, or a carriage return
// followed by a line feed. The descriptor stays the caller's.
class LineReader {
 public:
  explicit LineReader(int fd) : fd_(fd) {}

  // The next line without its end; nothing at the end of the stream (a last line without an end
  // is still returned). Throws std::system_error when reading fails.
  std::optional<std::string> readLine();

 private:
  bool fill();

  int fd_;
  char buffer_[8192];
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool skipLineFeed_ = false;
  bool ended_ = false;
};

// Reads a child's standard error on a thread of its own from construction to stop(), so that the
// child never stalls on a full pipe, and keeps the most recent lines for whoever asks.
class ErrorDrain {
 public:
  explicit ErrorDrain(int fd);
  ~ErrorDrain();  // stop()

  ErrorDrain(const ErrorDrain&) = delete;
  ErrorDrain& operator=(const ErrorDrain&) = delete;

  // Waits at most timeout for a line that has not been taken yet, or for the end of the stream;
  // once a line is there, only until no further line follows for a moment -- or, with untilEnd,
  // for the end of the stream in any case (the child is going away, and its last line comes
  // before that end, however late the reading thread gets to it). Returns the most recent line
  // not taken yet (older ones are dropped), or nothing when there is none.
  std::optional<std::string> takeLatestLine(std::chrono::milliseconds timeout, bool untilEnd = false);

  // Ends the reading thread; safe to call more than once. The descriptor stays the caller's.
  void stop();

 private:
  void run();

  int fd_;
  int wake_[2] = {-1, -1};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> lines_;
  std::size_t pushed_ = 0;  // lines read so far
  bool ended_ = false;
  std::thread thread_;
};

}  // namespace folivex::service::render
