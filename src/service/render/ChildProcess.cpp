/*
 * Starts a program with posix_spawn, its standard streams tied to three pipes, and follows it
 * until it exits. The constructor keeps our pipe ends and lets the local Pipe objects close the
 * child's. The exit queries and the signal methods go through pollExitLocked, which under mutex_
 * collects the exit once and records it in reaped_ and status_. The destructor goes from closing
 * the input to SIGTERM, then SIGKILL, before it reaps.
 */
#include "service/render/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

extern char** environ;

namespace folivex::service::render {

namespace {

void closeFd(int& fd) {
  if (fd >= 0) {
    ::close(fd);
    // Makes a second call do nothing; the same number may by then belong to another open file.
    fd = -1;
  }
}

struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    int fds[2];
    // Setting close-on-exec in the same call leaves no moment in which another thread's spawn
    // could inherit the ends.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
      throw std::system_error(errno, std::generic_category(), "Cannot create a pipe");
    }
    read = fds[0];
    write = fds[1];
  }
  ~Pipe() {
    closeFd(read);
    closeFd(write);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
};

// The posix_spawn attribute and file-action objects, released on every path.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

// This process's environment with the given entries in place of any of the same name.
std::vector<std::string> environmentWith(const std::vector<std::string>& variables) {
  // An entry without an equals sign counts as a name as a whole. Names are compared in full:
  // LANG=C replaces LANG=de but leaves LANGUAGE=de.
  auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  std::vector<std::string> result;
  for (char** entry = environ; entry && *entry; ++entry) {
    const std::string text = *entry;
    bool replaced = false;
    for (const std::string& variable : variables) {
      replaced = replaced || nameOf(variable) == nameOf(text);
    }
    if (!replaced) {
      result.push_back(text);
    }
  }
  result.insert(result.end(), variables.begin(), variables.end());
  return result;
}

std::string cannotRun(const std::string& program, int error) {
  return "Cannot run program \"" + program + "\": error=" + std::to_string(error) + ", " + std::strerror(error);
}

// A program that cannot be started: its text is shown to the user as it stands, so the reason
// must not be appended a second time the way std::system_error appends it.
class CannotRun : public std::system_error {
 public:
  CannotRun(const std::string& program, int error)
      : std::system_error(error, std::generic_category()), message_(cannotRun(program, error)) {}
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& command, const std::vector<std::string>& variables) {
  if (command.empty()) {
    throw std::system_error(EINVAL, std::generic_category(), "Cannot run an empty command");
  }
  Pipe in;
  Pipe out;
  Pipe err;
  SpawnSetup setup;
  // dup2 clears close-on-exec on the copies 0, 1 and 2 only; the originals close at exec.
  posix_spawn_file_actions_adddup2(&setup.actions, in.read, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&setup.actions, out.write, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&setup.actions, err.write, STDERR_FILENO);
  sigset_t defaults;
  sigemptyset(&defaults);
  // An ignored signal stays ignored across exec, so it has to be reset here.
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
  sigset_t noneBlocked;
  sigemptyset(&noneBlocked);
  // The signal mask is inherited as well: if the calling thread blocks SIGTERM, the child would
  // otherwise start with it blocked and terminate() would have no effect.
  posix_spawnattr_setsigmask(&setup.attributes, &noneBlocked);
  posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<char*> argv;
  argv.reserve(command.size() + 1);
  for (const std::string& argument : command) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  std::vector<std::string> environment;
  std::vector<char*> envp;
  if (!variables.empty()) {
    environment = environmentWith(variables);
    // envp points into these strings, so environment must be complete before this loop and stay
    // unchanged until the spawn.
    for (const std::string& entry : environment) {
      envp.push_back(const_cast<char*>(entry.c_str()));
    }
    envp.push_back(nullptr);
  }
  pid_t pid = -1;
  const int result = ::posix_spawn(&pid, command[0].c_str(), &setup.actions, &setup.attributes, argv.data(),
                                   variables.empty() ? environ : envp.data());
  // posix_spawn returns the error number and does not report it through errno.
  if (result != 0) {
    throw CannotRun(command[0], result);
  }
  pid_ = pid;
  input_ = in.write;
  // Marks the end as handed over, so that Pipe's destructor leaves it open. The child's ends stay
  // in the Pipe objects and close on return; a write end kept here would stop output_ and error_
  // from ever reaching end of file.
  in.write = -1;
  output_ = out.read;
  out.read = -1;
  error_ = err.read;
  err.read = -1;
}

ChildProcess::~ChildProcess() {
  closeInput();
  if (running()) {
    terminate();
    // Destruction can block for these two seconds when the child is slow to act on SIGTERM.
    if (!waitFor(std::chrono::seconds(2))) {
      kill();
    }
  }
  // Reap, so that no zombie is left behind; after SIGKILL this returns at once.
  {
    std::lock_guard lock(mutex_);
    if (!reaped_) {
      int status = 0;
      while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
      reaped_ = true;
      status_ = status;
    }
  }
  closeOutputs();
}

void ChildProcess::closeInput() { closeFd(input_); }

void ChildProcess::closeOutputs() {
  closeFd(output_);
  closeFd(error_);
}

bool ChildProcess::pollExitLocked() {
  if (reaped_) {
    return true;
  }
  int status = 0;
  pid_t result;
  do {
    // WNOHANG gives 0 while the child runs, which leaves reaped_ false.
    result = ::waitpid(pid_, &status, WNOHANG);
  } while (result < 0 && errno == EINTR);
  if (result == pid_ || (result < 0 && errno == ECHILD)) {
    // ECHILD: someone else (a SIGCHLD handler set to ignore) reaped it; it is gone either way.
    reaped_ = true;
    status_ = result == pid_ ? status : -1;  // exit status unknown
  }
  return reaped_;
}

bool ChildProcess::running() {
  std::lock_guard lock(mutex_);
  return !pollExitLocked();
}

std::optional<int> ChildProcess::exitStatus() {
  std::lock_guard lock(mutex_);
  if (!pollExitLocked()) {
    return std::nullopt;
  }
  if (WIFEXITED(status_)) {
    return WEXITSTATUS(status_);
  }
  if (WIFSIGNALED(status_)) {
    // A child ended by SIGKILL, signal 9, gives 137.
    return 128 + WTERMSIG(status_);
  }
  // The -1 stored for an unknown status ends here, since on Linux it reads as neither a normal
  // exit nor a signal.
  return 255;
}

bool ChildProcess::waitFor(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    // Checked before the deadline, so a zero timeout still reports a child that has exited. The
    // mutex is held only inside running(), which lets other threads call terminate() or kill()
    // during the wait.
    if (!running()) {
      return true;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) {
      return false;
    }
    // The pauses run 1, 2, 4, 8, 16 and then 20 ms, with the last one cut to the time left.
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
}

void ChildProcess::terminate() {
  std::lock_guard lock(mutex_);
  // The check and the signal share one lock: no other thread can reap the child in between through
  // this object, and until it is reaped its pid is not given away.
  if (!pollExitLocked()) {
    ::kill(pid_, SIGTERM);
  }
}

void ChildProcess::kill() {
  std::lock_guard lock(mutex_);
  if (!pollExitLocked()) {
    ::kill(pid_, SIGKILL);
  }
}

}  // namespace folivex::service::render
