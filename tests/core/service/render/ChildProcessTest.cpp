/*
 * Starts small real programs through ChildProcess and checks their pipes, environment, signals and
 * exit status, then checks the two readers that consume such pipes. A typical test starts a child
 * from an argument list, writes to its input or closes it, reads its output through a LineReader
 * and waits for it with a time limit. Closing the input is what lets children such as cat end, so
 * it comes before the wait. ErrorDrain works on the error pipe, in one test beside a LineReader on
 * the output of the same child.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <csignal>
#include <string>
#include <system_error>

#include "service/render/ChildProcess.h"
#include "service/render/StreamReaders.h"

namespace folivex::service::render {
namespace {

using namespace std::chrono_literals;

// The text goes out in a single write, so it must fit in the pipe's buffer. The line-ending test
// writes before anyone reads, and a larger text would block there.
void writeText(int fd, const std::string& text) {
  ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

TEST(ChildProcessTest, StreamsReachTheChildAndBack) {
  ChildProcess cat({"/bin/cat"});
  writeText(cat.inputFd(), "one\ntwo\n");
  cat.closeInput();
  LineReader reader(cat.outputFd());
  EXPECT_EQ(reader.readLine(), "one");
  EXPECT_EQ(reader.readLine(), "two");
  // End of output is nullopt, which differs from an empty line, returned as "".
  EXPECT_EQ(reader.readLine(), std::nullopt);
  ASSERT_TRUE(cat.waitFor(5s));
  EXPECT_EQ(cat.exitStatus(), 0);
}

TEST(ChildProcessTest, AddedVariablesJoinTheEnvironmentAndReplaceTheirNamesakes) {
  ::setenv("FOLIVEX_TEST_KEPT", "kept", 1);
  ::setenv("FOLIVEX_TEST_REPLACED", "old", 1);
  // The child shell expands the variables, as the dollar signs are passed on unchanged. The count
  // from grep must be 1: if both the old and the new entry reached env, it would be 2.
  ChildProcess sh({"/bin/sh", "-c", "echo \"$FOLIVEX_TEST_KEPT $FOLIVEX_TEST_REPLACED $FOLIVEX_TEST_ADDED\"; env | grep -c FOLIVEX_TEST_REPLACED"},
                  {"FOLIVEX_TEST_REPLACED=new", "FOLIVEX_TEST_ADDED=added"});
  LineReader reader(sh.outputFd());
  EXPECT_EQ(reader.readLine(), "kept new added");
  EXPECT_EQ(reader.readLine(), "1");
  ASSERT_TRUE(sh.waitFor(5s));
  ::unsetenv("FOLIVEX_TEST_KEPT");
  ::unsetenv("FOLIVEX_TEST_REPLACED");
}

TEST(ChildProcessTest, ALaterChildDoesNotHoldAnEarlierChildsInputOpen) {
  ChildProcess first({"/bin/cat"});
  // Started while the first child's pipes are open: it must inherit none of them.
  ChildProcess second({"/bin/sleep", "30"});
  // If sleep held a copy of this pipe's write end, cat would see no end of input until sleep ended
  // after 30 seconds, well past the 5 second wait.
  first.closeInput();
  EXPECT_TRUE(first.waitFor(5s)) << "the first child never saw the end of its input";
  second.terminate();
  EXPECT_TRUE(second.waitFor(5s));
}

TEST(ChildProcessTest, ExitStatusAndSignalsAfterReaping) {
  ChildProcess failing({"/bin/sh", "-c", "exit 3"});
  ASSERT_TRUE(failing.waitFor(5s));
  EXPECT_EQ(failing.exitStatus(), 3);
  // Reaped: no signal may go to the pid any more, and asking is harmless.
  failing.terminate();
  failing.kill();
  EXPECT_FALSE(failing.running());

  ChildProcess sleeper({"/bin/sleep", "30"});
  EXPECT_TRUE(sleeper.running());
  // A running child has no status yet, so it cannot be mistaken for one that exited with 0.
  EXPECT_EQ(sleeper.exitStatus(), std::nullopt);
  sleeper.terminate();
  ASSERT_TRUE(sleeper.waitFor(5s));
  // A child ended by a signal reports 128 plus the signal number, as shells do: SIGTERM is 15,
  // which gives 143.
  EXPECT_EQ(sleeper.exitStatus(), 128 + 15);
}

TEST(ChildProcessTest, TheChildGetsTheDefaultBrokenPipeSignal) {
  // This process ignores SIGPIPE (the renderer client sets that); its children must not.
  std::signal(SIGPIPE, SIG_IGN);
  // An ignored signal stays ignored across exec, so the child must have it reset before the
  // program starts. Here grep prints the mask from its own status.
  ChildProcess shell({"/bin/grep", "SigIgn", "/proc/self/status"});
  LineReader reader(shell.outputFd());
  const auto line = reader.readLine();
  ASSERT_TRUE(line.has_value());
  // The argument is a set of characters to skip, not a prefix. None of them is a hexadecimal
  // digit, so the search stops at the first digit of the mask.
  const unsigned long ignored = std::stoul(line->substr(line->find_first_not_of("SigIgn:\t ")), nullptr, 16);
  // Signal n has bit n - 1 in the mask. SIGPIPE is 13, so its bit is 12, or 0x1000.
  EXPECT_EQ(ignored & (1ul << (13 - 1)), 0u) << *line;
}

TEST(ChildProcessTest, AMissingProgramFailsToStart) {
  try {
    ChildProcess missing({"/nonexistent/quillet", "x"});
    FAIL() << "a missing program started";
  } catch (const std::system_error& error) {
    // The reason once, as the error dialog shows it.
    EXPECT_STREQ(error.what(), "Cannot run program \"/nonexistent/quillet\": error=2, No such file or directory");
    EXPECT_EQ(error.code().value(), ENOENT);
  }
}

TEST(ChildProcessTest, DestroyingAChildThatIgnoresTerminationStillEndsIt) {
  pid_t pid;
  {
    ChildProcess stubborn({"/bin/sh", "-c", "trap '' TERM; sleep 30"});
    // Copied now because the object is gone when the pid is probed. Signal 0 delivers nothing, but
    // it would still succeed for a child that has ended and was not reaped.
    pid = stubborn.pid();
    std::this_thread::sleep_for(100ms);  // let the shell install its trap
  }
  // Reaped: the pid no longer names a process of ours.
  EXPECT_NE(::kill(pid, 0), 0);
}

struct LineCase {
  const char* label;
  std::string bytes;
  std::vector<std::string> lines;
};

// A carriage return followed by a line feed is one ending, so "\n\r\n\r" holds three empty lines
// and not four.
TEST(LineReaderTest, LinesEndAtLineFeedCarriageReturnOrBoth) {
  const LineCase cases[] = {
      {"line feeds", "a\nb\n", {"a", "b"}},
      {"carriage returns", "a\rb\r", {"a", "b"}},
      {"both", "a\r\nb\r\n", {"a", "b"}},
      {"empty lines", "\n\r\n\r", {"", "", ""}},
      {"last line without end", "a\nlast", {"a", "last"}},
      {"nothing", "", {}},
  };
  for (const LineCase& c : cases) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    writeText(fds[1], c.bytes);
    ::close(fds[1]);
    LineReader reader(fds[0]);
    std::vector<std::string> lines;
    // An empty line is still an optional with a value, so only the end of the stream stops the
    // loop.
    while (auto line = reader.readLine()) {
      lines.push_back(*line);
    }
    ::close(fds[0]);
    EXPECT_EQ(lines, c.lines) << c.label;
  }
}

TEST(LineReaderTest, ALongLineSpansManyBuffers) {
  ChildProcess shell({"/bin/sh", "-c", "head -c 50000 /dev/zero | tr '\\0' x; echo; echo end"});
  LineReader reader(shell.outputFd());
  EXPECT_EQ(reader.readLine(), std::string(50000, 'x'));
  EXPECT_EQ(reader.readLine(), "end");
}

TEST(ErrorDrainTest, TakesTheLatestLineAndSeesTheEnd) {
  // The read keeps the shell alive until its input closes. The last word has no line end, so the
  // drain can hand it out only once the stream has ended.
  ChildProcess shell({"/bin/sh", "-c", "echo old >&2; echo new >&2; read x; printf 'partial' >&2"});
  ErrorDrain drain(shell.errorFd());
  // Lets both lines arrive first, as an earlier call could return "old".
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(drain.takeLatestLine(2s), "new");
  // Nothing new while the child waits for input: the bound applies.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(drain.takeLatestLine(300ms), std::nullopt);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
  shell.closeInput();
  EXPECT_EQ(drain.takeLatestLine(5s), "partial");
  // Ended: no wait at all.
  EXPECT_EQ(drain.takeLatestLine(60s), std::nullopt);
}

TEST(ErrorDrainTest, KeepsAChattyChildFromStalling) {
  // 1 MiB of standard error, far beyond a pipe's buffer; without the drain the child would block.
  ChildProcess chatty({"/bin/sh", "-c", "head -c 1048576 /dev/zero | tr '\\0' 'e' | fold -w 100 >&2; echo done"});
  ErrorDrain drain(chatty.errorFd());
  LineReader reader(chatty.outputFd());
  // The shell prints this after the whole pipeline is over. No method of the drain is called, so
  // it must empty the error pipe by itself.
  EXPECT_EQ(reader.readLine(), "done");
  EXPECT_TRUE(chatty.waitFor(10s));
}

}  // namespace
}  // namespace folivex::service::render
