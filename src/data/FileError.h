#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace folivex::data {

// A project or configuration file that could not be read or written. IO: the file is
// missing, unreadable, not a gzip stream, or the write failed; DAMAGED: the compressed data
// or the document in it does not read. The message names the file.
class FileError : public std::runtime_error {
 public:
  enum class Kind { IO, DAMAGED };

  FileError(Kind kind, const std::filesystem::path& file, const std::string& reason)
      : std::runtime_error((kind == Kind::IO ? "Cannot access '" : "Damaged file '") + file.string() + "': " + reason),
        kind_(kind),
        file_(file) {}

  Kind kind() const { return kind_; }
  const std::filesystem::path& file() const { return file_; }

 private:
  Kind kind_;
  std::filesystem::path file_;
};

}  // namespace folivex::data
