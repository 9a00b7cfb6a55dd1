#include "quillet/FinalPdf.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <csignal>
#include <stdexcept>
#include <string>
#include <system_error>

#include "pdf/PdfDocument.h"
#include "service/render/PdfRenderServiceClient.h"
#include "zef/lang/JavaNumbers.h"

namespace folivex::quillet {

namespace {

// The temporary file's path where a termination handler can reach it without allocating: the
// export cancels by terminating the renderer, and a partial file must not stay behind in the
// user's folder.
char temporaryPath[4096];
volatile std::sig_atomic_t temporaryPathSet = 0;

constexpr int kTerminationSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void removeTemporaryFileAndExit(int signal) {
  if (temporaryPathSet) {
    ::unlink(temporaryPath);
  }
  ::_exit(128 + signal);
}

// The process that started the renderer. When it dies during an export its pipe ends too, which
// must not read as "write the final PDF now": the user's file stays as it was.
pid_t startingParent = 0;

bool parentGone() { return startingParent != 0 && ::getppid() != startingParent; }

// A crash (a fault in the library on a hostile document) must not leave the file behind either.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

extern "C" void removeTemporaryFileAndCrash(int signal) {
  if (temporaryPathSet) {
    ::unlink(temporaryPath);
  }
  // The handler is back to the default now: the signal, raised again, ends the process as it
  // would have, once this handler returns.
  ::raise(signal);
}

void installTerminationHandlers() {
  struct sigaction action {};
  action.sa_handler = removeTemporaryFileAndExit;
  sigemptyset(&action.sa_mask);
  for (const int signal : kTerminationSignals) {
    sigaddset(&action.sa_mask, signal);
  }
  for (const int signal : kTerminationSignals) {
    ::sigaction(signal, &action, nullptr);
  }

  // A stack overflow leaves no stack for the handler: it runs on one of its own.
  static char alternateStack[64 * 1024];
  stack_t stack{};
  stack.ss_sp = alternateStack;
  stack.ss_size = sizeof alternateStack;
  ::sigaltstack(&stack, nullptr);
  struct sigaction crash {};
  crash.sa_handler = removeTemporaryFileAndCrash;
  crash.sa_flags = SA_RESETHAND | SA_ONSTACK;
  sigemptyset(&crash.sa_mask);
  for (const int signal : kTerminationSignals) {
    sigaddset(&crash.sa_mask, signal);
  }
  for (const int signal : kCrashSignals) {
    ::sigaction(signal, &crash, nullptr);
  }
}

// Holds the termination and crash signals back while the temporary path and the file itself
// change, so that a handler never sees one without the other. A signal sent meanwhile waits for
// the end of the block; a fault raised by the code inside it still ends the process at once.
class TerminationBlock {
 public:
  TerminationBlock() {
    sigset_t blocked;
    sigemptyset(&blocked);
    for (const int signal : kTerminationSignals) {
      sigaddset(&blocked, signal);
    }
    for (const int signal : kCrashSignals) {
      sigaddset(&blocked, signal);
    }
    ::sigprocmask(SIG_BLOCK, &blocked, &previous_);
  }
  ~TerminationBlock() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  TerminationBlock(const TerminationBlock&) = delete;
  TerminationBlock& operator=(const TerminationBlock&) = delete;

 private:
  sigset_t previous_;
};

// A file made beside the target with a unique name; removed unless renamed over the target, also
// when the process is terminated meanwhile. One at a time.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::filesystem::path& target) {
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) {
      folder = ".";
    }
    const std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    if (pattern.size() >= sizeof temporaryPath) {
      throw std::system_error(ENAMETOOLONG, std::generic_category(), "Cannot create a file in " + folder.string());
    }
    installTerminationHandlers();
    TerminationBlock block;
    pattern.copy(temporaryPath, pattern.size());
    temporaryPath[pattern.size()] = '\0';
    const int fd = ::mkstemp(temporaryPath);
    if (fd < 0) {
      throw std::system_error(errno, std::generic_category(), "Cannot create a file in " + folder.string());
    }
    temporaryPathSet = 1;
    // mkstemp makes the file private; the final PDF gets the permissions of any new file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    ::close(fd);
    path_ = temporaryPath;
  }
  ~TemporaryFile() {
    TerminationBlock block;
    if (temporaryPathSet) {
      ::unlink(temporaryPath);
      temporaryPathSet = 0;
    }
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const std::filesystem::path& path() const { return path_; }

  void renameTo(const std::filesystem::path& target) {
    TerminationBlock block;
    if (parentGone()) {
      removeTemporaryFileAndExit(SIGTERM);
    }
    std::error_code error;
    std::filesystem::rename(path_, target, error);
    if (error) {
      throw std::system_error(error, "Cannot replace " + target.string());
    }
    temporaryPathSet = 0;
  }

 private:
  std::filesystem::path path_;
};

// The parent the client named (it may have died, and the renderer been handed to another, before
// the watch began), else the one the renderer has now.
pid_t parentToWatch() {
  if (const char* given = std::getenv(service::render::PdfRenderServiceClient::PARENT_VARIABLE)) {
    if (const auto pid = zef::lang::parseInt(given); pid && *pid > 0) {
      return static_cast<pid_t>(*pid);
    }
  }
  return ::getppid();
}

}  // namespace

void watchParent() {
  startingParent = parentToWatch();
  // The parent's death then ends the renderer as a termination request does; the handlers come
  // last, so that one in place shows that the watch is. A parent already gone shows here.
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (parentGone()) {
    ::_exit(128 + SIGTERM);
  }
  installTerminationHandlers();
}

bool parentHasGone() { return parentGone(); }

void writeFinalPdf(const std::filesystem::path& source, const std::filesystem::path& target) {
  if (parentGone()) {
    throw std::runtime_error("the application that asked for the final PDF has gone");
  }
  // The target folder is tried first, so that an unwritable target fails before a long read.
  TemporaryFile temporary(target);
  pdf::PdfDocument document = pdf::PdfDocument::open(source);
  document.save(temporary.path());
  // On disk before it takes the target's name, so that a crash cannot leave an empty final PDF.
  const int fd = ::open(temporary.path().c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) {
    const int code = errno;
    if (fd >= 0) {
      ::close(fd);
    }
    throw std::system_error(code, std::generic_category(), "Cannot write " + temporary.path().string());
  }
  ::close(fd);
  temporary.renameTo(target);
}

}  // namespace folivex::quillet
