#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include "engine/ExportFolder.h"
#include "support/ScopedVariable.h"
#include "support/TestPaths.h"

namespace folivex::engine {
namespace {

namespace fs = std::filesystem;

class ExportFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::freshTempDir("ExportFolderTest");
    tmp_.emplace("TMPDIR", dir_.string());
  }
  void TearDown() override {
    tmp_.reset();
    fs::remove_all(dir_);
  }

  std::set<std::string> names() const {
    std::set<std::string> result;
    for (const auto& entry : fs::directory_iterator(dir_)) result.insert(entry.path().filename().string());
    return result;
  }

  // A folder as an export of process pid leaves it: a page image, and the lock file unless not yet made.
  fs::path leftover(pid_t pid, const std::string& tail, bool withLock = true) const {
    const fs::path folder = dir_ / (std::string(ExportFolder::PREFIX) + std::to_string(pid) + "-" + tail);
    fs::create_directory(folder);
    std::ofstream(folder / "folvx_epub_001_abc.png") << "image";
    if (withLock) std::ofstream(folder / ExportFolder::LOCK_FILE);
    return folder;
  }

  fs::path dir_;
  std::optional<test::ScopedVariable> tmp_;
};

// The id of a process that has exited and been reaped.
pid_t deadPid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

TEST_F(ExportFolderTest, APrivateLockedFolderThatGoesWithEverythingInIt) {
  fs::path path;
  {
    const ExportFolder folder;
    path = folder.path();
    EXPECT_EQ(path.parent_path(), dir_);
    EXPECT_EQ(path.filename().string().rfind(std::string(ExportFolder::PREFIX) + std::to_string(::getpid()) + "-", 0), 0u)
        << path;
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0700u);
    // The lock is held: another open file of it cannot take it.
    const int fd = ::open((path / ExportFolder::LOCK_FILE).c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0);
    ::close(fd);
    const fs::path file = folder.createFile("folvx_epub_007_", ".png");
    EXPECT_EQ(file.parent_path(), path);
    EXPECT_EQ(file.extension(), ".png");
    EXPECT_TRUE(fs::is_empty(file));
    std::ofstream(path / "more") << "data";
  }
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(names().empty());
}

TEST_F(ExportFolderTest, OnlyFoldersOfOwnersThatHaveGoneAreRemoved) {
  const pid_t dead = deadPid();
  // A live process that holds its folder's lock, as a running export of another instance does.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t owner = ::fork();
  if (owner == 0) {
    const ExportFolder folder;
    (void)!::write(ready[1], "x", 1);
    ::pause();
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);

  const fs::path own = ExportFolder().path();  // gone again: the object is a temporary
  EXPECT_FALSE(fs::exists(own));
  const ExportFolder running;  // this process's own export, running
  leftover(dead, "aaaaaa");
  leftover(::getppid(), "bbbbbb");           // a live id whose process holds no lock: it was reused
  leftover(::getpid(), "cccccc", false);     // a live export still making its lock
  // A live owner whose id means nothing here (another id namespace sharing the folder) holds its lock.
  const fs::path foreignOwner = leftover(dead, "dddddd");
  const int held = ::open((foreignOwner / ExportFolder::LOCK_FILE).c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  // Not ours to touch: other names, a file, and a link to a folder.
  fs::create_directory(dir_ / "folivex-export-notapid-x");
  fs::create_directory(dir_ / ("other-" + std::to_string(dead) + "-x"));
  std::ofstream(dir_ / (std::string(ExportFolder::PREFIX) + std::to_string(dead) + "-file"));
  const fs::path target = test::freshTempDir("ExportFolderTestTarget");
  std::ofstream(target / "precious") << "kept";
  fs::create_directory_symlink(target, dir_ / (std::string(ExportFolder::PREFIX) + std::to_string(dead) + "-link"));

  const std::set<std::string> before = names();
  EXPECT_EQ(ExportFolder::removeLeftovers(), 2);
  std::set<std::string> expected = before;
  expected.erase(std::string(ExportFolder::PREFIX) + std::to_string(dead) + "-aaaaaa");
  expected.erase(std::string(ExportFolder::PREFIX) + std::to_string(::getppid()) + "-bbbbbb");
  EXPECT_EQ(names(), expected);
  EXPECT_TRUE(fs::exists(running.path() / ExportFolder::LOCK_FILE));
  ::close(held);
  EXPECT_TRUE(fs::exists(target / "precious"));
  std::size_t ownerFolders = 0;
  for (const std::string& name : names()) {
    ownerFolders += name.rfind(std::string(ExportFolder::PREFIX) + std::to_string(owner) + "-", 0) == 0;
  }
  EXPECT_EQ(ownerFolders, 1u);

  ::kill(owner, SIGKILL);
  ::waitpid(owner, nullptr, 0);
  // Killed, its folder stays behind, until the next clean-up; so does the other one, its lock free now.
  EXPECT_EQ(ExportFolder::removeLeftovers(), 2);
  fs::remove_all(target);
}

}  // namespace
}  // namespace folivex::engine
