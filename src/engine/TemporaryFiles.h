#pragma once

#include <filesystem>
#include <string>

namespace folivex::engine {

// Temporary files of an export, in the system's temporary folder (TMPDIR, else /tmp).
// Each one is registered for deletion when the process exits, as a back-stop: the export
// deletes what it no longer needs itself.
class TemporaryFiles {
 public:
  TemporaryFiles() = delete;

  // Creates a new, empty file named prefix + a random part + suffix (".tmp" when suffix is empty)
  // and registers it. Throws std::system_error when the file cannot be created.
  static std::filesystem::path create(const std::string& prefix, const std::string& suffix);
  // The same in folder, without the registration: for a folder whose owner removes it.
  static std::filesystem::path createIn(const std::filesystem::path& folder, const std::string& prefix,
                                        const std::string& suffix);

  // Deletes the file when the process exits normally (std::exit or a return from main).
  static void deleteOnExit(const std::filesystem::path& file);
  // Deletes every file registered for deletion on exit now: for an exit that skips the exit
  // handlers (a termination request answered with _exit).
  static void deleteRegisteredNow() noexcept;

  // Deletes the file now, ignoring a file that is already gone.
  static void remove(const std::filesystem::path& file) noexcept;
};

// Deletes a file when it goes out of scope, unless released: the owner of a temporary file on
// every path of a function.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  explicit TemporaryFile(std::filesystem::path file) : file_(std::move(file)) {}
  ~TemporaryFile() { reset(); }
  TemporaryFile(TemporaryFile&& other) noexcept : file_(std::move(other.file_)) { other.file_.clear(); }
  TemporaryFile& operator=(TemporaryFile&& other) noexcept;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const std::filesystem::path& path() const { return file_; }
  // Deletes the file now.
  void reset() noexcept;
  // Keeps the file; the caller owns it from now on.
  std::filesystem::path release() noexcept;

 private:
  std::filesystem::path file_;
};

}  // namespace folivex::engine
