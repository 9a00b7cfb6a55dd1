// Termination requests answered on the event loop: in this process with a recording action, and
// by the real application, which must end by its own exit rather than be killed by the signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/SignalHandling.h"
#include "support/TestPaths.h"
#include "tool/TerminationWatcher.h"
#include "ui/UiTestSupport.h"

extern char** environ;

namespace folivex::uitest {
namespace {

using tool::TerminationWatcher;

// The inner scope ends the watcher before SIGTERM's handler is read a second time, so the final
// comparison sees what its destruction put back.
TEST(TerminationWatcherTest, EachRequestReachesTheActionOnTheEventLoopAndTheOldHandlersComeBack) {
  struct sigaction before {};
  ::sigaction(SIGTERM, nullptr, &before);
  {
    std::vector<int> seen;
    TerminationWatcher watcher([&seen](int signal) { seen.push_back(signal); });
    for (const int signal : TerminationWatcher::SIGNALS) {
      SCOPED_TRACE(signal);
      seen.clear();
      ASSERT_EQ(::raise(signal), 0);
      // raise() returns after the handler has run in this thread, so an empty vector here means
      // the action is still waiting for the event loop, which waitUntil then turns.
      EXPECT_TRUE(seen.empty());  // not inside the handler
      EXPECT_TRUE(waitUntil([&seen] { return !seen.empty(); }));
      EXPECT_EQ(seen, std::vector<int>{signal});
    }
    EXPECT_THROW(TerminationWatcher([](int) {}), std::logic_error);
  }
  struct sigaction after {};
  ::sigaction(SIGTERM, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

TEST(TerminationWatcherTest, TheApplicationEndsByItsOwnExitOnATerminationRequest) {
  const auto home = test::freshTempDir("termination-home");
  std::vector<std::string> variables{"HOME=" + home.string(), "QT_QPA_PLATFORM=offscreen",
                                     "TMPDIR=" + home.string()};
  // The three variables set above are left out of the copy, or the child would get them twice.
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable(*entry);
    if (!variable.starts_with("HOME=") && !variable.starts_with("QT_QPA_PLATFORM=") && !variable.starts_with("TMPDIR=")) {
      variables.push_back(variable);
    }
  }
  std::vector<char*> environment;
  // Pointers into the strings are taken once the vector is complete, because a later push_back
  // could move the strings and leave the pointers dangling.
  for (auto& variable : variables) environment.push_back(variable.data());
  environment.push_back(nullptr);
  std::string program = (test::binaryDir() / "folivex").string();
  char* arguments[] = {program.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, arguments, environment.data()), 0);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Before the application installs its handler, SIGTERM would kill it by default, so poll for up
  // to 20 seconds.
  while (!test::catchesSignal(pid, SIGTERM) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Kept for later instead of asserted here, so that a timeout still leads to the kill and the
  // waitpid and leaves no child behind.
  const bool caught = test::catchesSignal(pid, SIGTERM);
  ::kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(caught);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  // With SIGTERM as 15 this is 143, the status a shell reports for such an end.
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
}

}  // namespace
}  // namespace folivex::uitest
