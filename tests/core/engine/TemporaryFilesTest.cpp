/*
 * Checks the life of temporary files: unique creation in the TMPDIR folder, early removal,
 * deletion at process exit or on demand, and ownership by a scope guard. The fixture gives each
 * test a fresh folder, so the folder's contents show what was left behind.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>

#include "engine/TemporaryFiles.h"
#include "support/ScopedVariable.h"
#include "support/TestPaths.h"

namespace folivex::engine {
namespace {

namespace fs = std::filesystem;

class TemporaryFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::freshTempDir("TemporaryFilesTest");
    tmp_.emplace("TMPDIR", dir_.string());
  }
  void TearDown() override {
    tmp_.reset();
    fs::remove_all(dir_);
  }
  fs::path dir_;
  // Optional because its value needs dir_, which is known only in SetUp, and so that TearDown can
  // end it before the folder is deleted.
  std::optional<test::ScopedVariable> tmp_;
};

TEST_F(TemporaryFilesTest, NamesKeepPrefixAndSuffixAndNeverRepeat) {
  std::set<fs::path> seen;
  for (int i = 0; i < 20; ++i) {
    fs::path file = TemporaryFiles::create("folivex_temp_", ".pdf");
    EXPECT_EQ(file.parent_path(), dir_);
    EXPECT_EQ(file.filename().string().rfind("folivex_temp_", 0), 0u) << file;
    EXPECT_EQ(file.extension(), ".pdf");
    EXPECT_TRUE(fs::exists(file));
    // insert reports false for a path already in the set, which is how a repeated name would show.
    EXPECT_TRUE(seen.insert(file).second) << file;
  }
  EXPECT_EQ(TemporaryFiles::create("x", "").extension(), ".tmp");
}

TEST_F(TemporaryFilesTest, RegisteredFilesAreGoneWhenTheProcessExits) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  pid_t child = ::fork();
  if (child == 0) {
    fs::path kept = TemporaryFiles::create("kept_", ".png");
    fs::path removed = TemporaryFiles::create("removed_", ".png");
    TemporaryFiles::remove(removed);
    std::string line = kept.string() + "\n";
    (void)!::write(fds[1], line.data(), line.size());
    // std::exit runs the exit handlers, which ::_exit would skip. It does not unwind the stack, so
    // TearDown does not run in the child and cannot be what empties the folder.
    std::exit(0);
  }
  ::close(fds[1]);
  char buffer[4096];
  ssize_t n = ::read(fds[0], buffer, sizeof buffer);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Guards the n - 1 below, which cuts off the newline: a failed or empty read would otherwise
  // turn into a huge length.
  ASSERT_GT(n, 1);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_FALSE(fs::exists(std::string(buffer, static_cast<std::size_t>(n - 1))));
  EXPECT_TRUE(fs::is_empty(dir_));
}

// The answer to a termination request, which ends the process without its exit handlers.
TEST_F(TemporaryFilesTest, RegisteredFilesCanBeDeletedAtOnceAndOthersStay) {
  const fs::path registered = TemporaryFiles::create("registered_", ".png");
  const fs::path removed = TemporaryFiles::create("removed_", ".png");
  TemporaryFiles::remove(removed);
  // Made with createIn, this file is not registered, so the deletion below leaves it alone.
  const fs::path other = TemporaryFiles::createIn(dir_, "other_", ".png");
  TemporaryFiles::deleteRegisteredNow();
  EXPECT_FALSE(fs::exists(registered));
  EXPECT_TRUE(fs::exists(other));
  TemporaryFiles::deleteRegisteredNow();  // nothing left to delete
  EXPECT_TRUE(fs::exists(other));
}

TEST_F(TemporaryFilesTest, ScopeGuardDeletesUnlessReleased) {
  fs::path dropped;
  fs::path kept;
  {
    TemporaryFile a(TemporaryFiles::create("a", ".tmp"));
    TemporaryFile b(TemporaryFiles::create("b", ".tmp"));
    dropped = a.path();
    kept = b.release();
    // The guard moved from has an empty path and nothing to delete; the file now goes when "moved"
    // leaves the block. release likewise ends b's ownership, so that file outlives it.
    TemporaryFile moved(std::move(a));
    EXPECT_TRUE(a.path().empty());
  }
  EXPECT_FALSE(fs::exists(dropped));
  EXPECT_TRUE(fs::exists(kept));
}

}  // namespace
}  // namespace folivex::engine
