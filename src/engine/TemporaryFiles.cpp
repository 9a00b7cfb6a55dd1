/*
 * Creates uniquely named temporary files and keeps one process-wide, mutex-guarded list of those
 * still to delete. create puts its file on that list, remove deletes a file and takes it off
 * again, and an exit handler deletes what is still listed. TemporaryFile ties one path to a scope
 * and ends in the same remove call.
 */
#include "engine/TemporaryFiles.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <string>
#include <unordered_set>

namespace folivex::engine {

namespace fs = std::filesystem;

namespace {

struct ExitList {
  std::mutex mutex;
  std::unordered_set<std::string> files;
};

ExitList& exitList() {
  // Never destroyed, so that the exit handler can still use it after static destruction began.
  static ExitList* list = new ExitList;
  return *list;
}

void deleteAtExit() {
  ExitList& list = exitList();
  std::lock_guard lock(list.mutex);
  for (const std::string& file : list.files) {
    std::error_code ignored;
    fs::remove(file, ignored);
  }
  // Emptied so that a second run, such as the exit handler after deleteRegisteredNow, finds
  // nothing to do.
  list.files.clear();
}

}  // namespace

fs::path TemporaryFiles::create(const std::string& prefix, const std::string& suffix) {
  fs::path file = createIn(fs::temp_directory_path(), prefix, suffix);
  deleteOnExit(file);
  return file;
}

fs::path TemporaryFiles::createIn(const fs::path& folder, const std::string& prefix, const std::string& suffix) {
  const std::string ending = suffix.empty() ? ".tmp" : suffix;
  std::string pattern = (folder / (prefix + "XXXXXX" + ending)).string();
  // mkstemps replaces the six X's in place, so pattern then holds the real name; the length (4 for
  // ".tmp") tells it how much follows them.
  int fd = ::mkstemps(pattern.data(), static_cast<int>(ending.size()));
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "Cannot create temporary file " + pattern);
  ::close(fd);
  return pattern;
}

void TemporaryFiles::deleteOnExit(const fs::path& file) {
  static std::once_flag registered;
  // The handler is installed with the first registration, however many threads or files follow.
  std::call_once(registered, [] { std::atexit(deleteAtExit); });
  ExitList& list = exitList();
  std::lock_guard lock(list.mutex);
  list.files.insert(file.string());
}

void TemporaryFiles::deleteRegisteredNow() noexcept {
  try {
    deleteAtExit();
  } catch (...) {
    // A back-stop: what cannot be deleted stays.
  }
}

void TemporaryFiles::remove(const fs::path& file) noexcept {
  std::error_code ignored;
  fs::remove(file, ignored);
  try {
    ExitList& list = exitList();
    std::lock_guard lock(list.mutex);
    list.files.erase(file.string());
  } catch (...) {
    // Only the back-stop list is affected; the file itself is gone.
  }
}

TemporaryFile& TemporaryFile::operator=(TemporaryFile&& other) noexcept {
  if (this != &other) {
    reset();
    file_ = std::move(other.file_);
    // A moved-from path has no guaranteed value; clearing it keeps other's destructor from
    // deleting the file that now belongs here.
    other.file_.clear();
  }
  return *this;
}

void TemporaryFile::reset() noexcept {
  if (!file_.empty()) TemporaryFiles::remove(file_);
  file_.clear();
}

fs::path TemporaryFile::release() noexcept {
  fs::path file = std::move(file_);
  file_.clear();
  return file;
}

}  // namespace folivex::engine
