#pragma once

#include <sys/types.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace folivex::service::render {

// One child process whose standard input, output and error are three pipes of ours.
//
// Every pipe end is created close-on-exec, so that a child started later inherits none of them:
// several renderers run at once, and a stray copy of one renderer's input in another would keep
// that input open for ever. The child gets the default disposition of SIGPIPE even though this
// process ignores it. The process is reaped by whoever first sees it exit; after that no signal
// is sent to its pid, which the system may already have given to another process.
//
// Thread safety: running(), waitFor(), exitStatus(), terminate() and kill() may be called from any
// thread at any time. The pipe descriptors belong to the owner, who must not close them while
// another thread reads or writes them.
class ChildProcess {
 public:
  // Starts command[0] (a path; no search) with the arguments command[1..], in this process's working
  // directory and environment, to which the "NAME=value" entries of variables are added (replacing
  // one of the same name). Throws std::system_error when the program cannot be started.
  explicit ChildProcess(const std::vector<std::string>& command, const std::vector<std::string>& variables = {});
  // Terminates a child that still runs (forcibly when it ignores the request), closes the pipes and
  // reaps it.
  ~ChildProcess();

  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  int inputFd() const { return input_; }    // write end of the child's standard input; -1 once closed
  int outputFd() const { return output_; }  // read end of its standard output
  int errorFd() const { return error_; }    // read end of its standard error

  void closeInput();
  void closeOutputs();  // closes the output and error pipes

  bool running();
  // The exit code once the child has exited by itself; 128 plus the signal's number when a signal
  // ended it; nothing while it runs.
  std::optional<int> exitStatus();
  // Waits at most timeout for the child to exit; true when it has.
  bool waitFor(std::chrono::milliseconds timeout);
  // The normal termination request (SIGTERM), unless the child has exited.
  void terminate();
  // SIGKILL, unless the child has exited.
  void kill();

 private:
  // Reaps without blocking; with mutex_ held.
  bool pollExitLocked();

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  int error_ = -1;
  std::mutex mutex_;
  bool reaped_ = false;
  int status_ = 0;
};

}  // namespace folivex::service::render
