#pragma once

#include <filesystem>
#include <string>

namespace folivex::engine {

// The private folder of one export's temporary files (the cropped PDF, the intermediate final PDF
// of a book, its page images), so that they go together, also after a kill or a crash.
//
// It is made in the system's temporary folder (TMPDIR, else /tmp) as PREFIX + this process's id +
// "-" + a random part, mode 0700, and holds a lock file that this process keeps locked (flock)
// while the folder lives; the folder goes with everything in it when the object does. A process
// that is killed or crashes leaves its folder behind, which removeLeftovers() then removes.
class ExportFolder {
 public:
  static constexpr const char* PREFIX = "folivex-export-";
  static constexpr const char* LOCK_FILE = "lock";

  // Throws std::system_error when the folder cannot be made.
  ExportFolder();
  ~ExportFolder();
  ExportFolder(const ExportFolder&) = delete;
  ExportFolder& operator=(const ExportFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // A new, empty file in the folder named prefix + a random part + suffix (".tmp" when empty).
  // Throws std::system_error when it cannot be made.
  std::filesystem::path createFile(const std::string& prefix, const std::string& suffix) const;

  // Removes the export folders that a process which has gone left in the temporary folder: folders
  // of this user named PREFIX + a process id whose lock no process holds (whatever process has
  // that id now), or, without a lock file, when no process has that id. Anything else, a live
  // export's folder included, is left alone. Returns how many were removed.
  static int removeLeftovers();
  static int removeLeftovers(const std::filesystem::path& temporaryFolder);

 private:
  std::filesystem::path path_;
  int lockFd_ = -1;
};

}  // namespace folivex::engine
