/*
 * Checks the console output of the loggers and how they are shared, by capturing standard output
 * and splitting it into lines. The tests cover the line pattern with its level threshold, the
 * single instance behind each name, and whole lines under concurrent writing. Threads are joined
 * before their results are read.
 */
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "zef/Logging.h"

namespace folivex::zef {
namespace {

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

TEST(LoggingTest, WritesThePatternToStandardOutputAtInfoAndAbove) {
  auto log = logger("LoggingTest");
  ::testing::internal::CaptureStdout();
  log->trace("hidden trace");
  log->debug("hidden debug");
  log->info("opened {}", "a.crp");
  log->warn("careful");
  log->error("failed");
  log->critical("very bad");
  const std::vector<std::string> out = lines(::testing::internal::GetCapturedStdout());

  // Fatal on a mismatch, because the lines are accessed by index below.
  ASSERT_EQ(out.size(), 4u);
  const std::regex time(R"(^\d\d:\d\d:\d\d\.\d\d\d .*)");
  for (const std::string& line : out) EXPECT_TRUE(std::regex_match(line, time)) << line;
  // The time "HH:MM:SS.mmm" takes 12 characters and the blank after it one, so the fixed part
  // starts at 13. Level names are padded to five characters.
  EXPECT_EQ(out[0].substr(13), "INFO  LoggingTest - opened a.crp");
  EXPECT_EQ(out[1].substr(13), "WARN  LoggingTest - careful");
  EXPECT_EQ(out[2].substr(13), "ERROR LoggingTest - failed");
  // A critical message is labelled ERROR too, so this level has no name of its own.
  EXPECT_EQ(out[3].substr(13), "ERROR LoggingTest - very bad");
}

TEST(LoggingTest, OneLoggerPerNameFromAnyThread) {
  std::vector<std::shared_ptr<spdlog::logger>> seen(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    // Each thread writes only its own, already allocated element, so the vector needs no lock.
    threads.emplace_back([&seen, i] { seen[i] = logger("SharedName"); });
  }
  for (auto& t : threads) t.join();
  for (const auto& l : seen) EXPECT_EQ(l, seen[0]);
  EXPECT_NE(logger("OtherName"), seen[0]);
  EXPECT_EQ(seen[0]->name(), "SharedName");
}

TEST(LoggingTest, LinesOfConcurrentThreadsStayWhole) {
  auto log = logger("ConcurrentWriter");
  ::testing::internal::CaptureStdout();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([log, t] {
      for (int i = 0; i < 50; ++i) log->info("thread {} line {}", t, i);
    });
  }
  for (auto& th : threads) th.join();
  const std::vector<std::string> out = lines(::testing::internal::GetCapturedStdout());
  // Four threads with 50 lines each; a lost or split line changes this count or fails the pattern
  // below.
  ASSERT_EQ(out.size(), 200u);
  const std::regex whole(R"(^\d\d:\d\d:\d\d\.\d\d\d INFO  ConcurrentWriter - thread \d line \d+$)");
  for (const std::string& line : out) EXPECT_TRUE(std::regex_match(line, whole)) << line;
}

}  // namespace
}  // namespace folivex::zef
