#include "engine/ExportFolder.h"

#include "engine/TemporaryFiles.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <system_error>

namespace folivex::engine {

namespace fs = std::filesystem;

namespace {

// The owner's id in a folder name PREFIX + digits + "-" + anything.
std::optional<pid_t> ownerOf(const std::string& name) {
  const std::string prefix = ExportFolder::PREFIX;
  if (name.rfind(prefix, 0) != 0) return std::nullopt;
  const char* first = name.data() + prefix.size();
  const char* last = name.data() + name.size();
  long pid = 0;
  const auto [end, error] = std::from_chars(first, last, pid);
  if (error != std::errc() || end == first || end == last || *end != '-' || pid <= 0) return std::nullopt;
  return static_cast<pid_t>(pid);
}

// Whether the folder's owner has gone. Its lock tells: a live owner holds it (also one whose id
// means nothing here, in another process id namespace sharing the folder), and a process given a
// dead owner's id does not. Without a lock file (a folder being made, or one whose owner died
// making it) the id alone tells.
bool ownerGone(const fs::path& folder, pid_t owner) {
  const int fd = ::open((folder / ExportFolder::LOCK_FILE).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return ::kill(owner, 0) != 0 && errno == ESRCH;
  const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

}  // namespace

ExportFolder::ExportFolder() {
  std::string pattern = (fs::temp_directory_path() / (std::string(PREFIX) + std::to_string(::getpid()) + "-XXXXXX")).string();
  // mkdtemp makes it 0700.
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "Cannot create the export folder " + pattern);
  }
  path_ = pattern;
  // Locked before it takes its name, so that the lock file is never seen unlocked while its owner lives.
  const fs::path unnamed = path_ / (std::string(LOCK_FILE) + ".new");
  lockFd_ = ::open(unnamed.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (lockFd_ < 0 || ::flock(lockFd_, LOCK_EX) != 0 || ::rename(unnamed.c_str(), (path_ / LOCK_FILE).c_str()) != 0) {
    const int code = errno;
    if (lockFd_ >= 0) ::close(lockFd_);
    std::error_code ignored;
    fs::remove_all(path_, ignored);
    throw std::system_error(code, std::generic_category(), "Cannot lock the export folder " + path_.string());
  }
}

ExportFolder::~ExportFolder() {
  // The lock goes last: a folder whose lock is free is a folder whose owner has gone.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
  ::close(lockFd_);
}

fs::path ExportFolder::createFile(const std::string& prefix, const std::string& suffix) const {
  return TemporaryFiles::createIn(path_, prefix, suffix);
}

int ExportFolder::removeLeftovers() {
  std::error_code ec;
  const fs::path folder = fs::temp_directory_path(ec);
  return ec ? 0 : removeLeftovers(folder);
}

int ExportFolder::removeLeftovers(const fs::path& temporaryFolder) {
  int removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(temporaryFolder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path folder = it->path();
    const std::optional<pid_t> owner = ownerOf(folder.filename().string());
    if (!owner) continue;
    // A folder of this user, not a link to one, nor another user's folder of the same name.
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()) continue;
    if (!ownerGone(folder, *owner)) continue;
    std::error_code ignored;
    if (fs::remove_all(folder, ignored) > 0) ++removed;
  }
  return removed;
}

}  // namespace folivex::engine
