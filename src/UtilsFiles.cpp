#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "Utils.h"
#include "data/Gzip.h"
#include "data/MurmurHash3.h"
#include "data/XStream.h"

namespace folivex {

namespace {

using data::FileError;

std::string errnoText(int error) { return std::strerror(error); }

// The process's file creation mask, read without changing it (umask() would race with
// other threads creating files).
mode_t currentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
  }
  return 022;
}

// Writes the bytes beside the target, flushes them to disk and renames them over it, so
// that a failure at any point leaves the old file untouched.
void replaceFile(const std::filesystem::path& file, std::string_view bytes) {
  std::error_code ec;
  std::filesystem::path target = file;
  // Writing through a link keeps the link and replaces what it points to.
  if (std::filesystem::symlink_status(file, ec).type() == std::filesystem::file_type::symlink) {
    target = std::filesystem::weakly_canonical(file, ec);
    if (ec) throw FileError(FileError::Kind::IO, file, ec.message());
  }
  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  // Truncating a file that may not be written fails; the rename below would replace it all the
  // same, so a file made read-only (or another user's) is refused here.
  if (exists && (existing.st_mode & 0222) == 0) throw FileError(FileError::Kind::IO, file, errnoText(EACCES));
  if (exists && ::access(target.c_str(), W_OK) != 0) throw FileError(FileError::Kind::IO, file, errnoText(errno));
  std::filesystem::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  std::string temp = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  int fd = ::mkstemp(temp.data());
  if (fd < 0) throw FileError(FileError::Kind::IO, file, errnoText(errno));

  auto failWith = [&](int error) {
    ::close(fd);
    ::unlink(temp.c_str());
    throw FileError(FileError::Kind::IO, file, errnoText(error));
  };
  mode_t mode = exists ? (existing.st_mode & 07777) : (0666 & ~currentUmask());
  if (::fchmod(fd, mode) != 0) failWith(errno);
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      failWith(errno);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) failWith(errno);
  if (::close(fd) != 0) {
    int error = errno;
    ::unlink(temp.c_str());
    throw FileError(FileError::Kind::IO, file, errnoText(error));
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    int error = errno;
    ::unlink(temp.c_str());
    throw FileError(FileError::Kind::IO, file, errnoText(error));
  }
  // The rename itself reaches the disk with the folder's entry.
  int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
}

}  // namespace

void Utils::writeZipped(const data::XStream& xStream, const std::shared_ptr<const zef::lang::Bean>& data,
                        const std::filesystem::path& file) {
  if (!data) throw std::invalid_argument("data is marked non-null but is null");
  if (file.empty()) throw std::invalid_argument("file is marked non-null but is null");
  std::string xml = xStream.toXML(*data);
  replaceFile(file, data::Gzip::compress(xml));
}

std::shared_ptr<zef::lang::Bean> Utils::readZipped(const data::XStream& xStream, const std::filesystem::path& file) {
  if (file.empty()) throw std::invalid_argument("file is marked non-null but is null");
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (std::filesystem::is_directory(status)) throw FileError(FileError::Kind::IO, file, "Is a directory");
  // A pipe would block the read until something writes to it.
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    throw FileError(FileError::Kind::IO, file, "Not a regular file");
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) throw FileError(FileError::Kind::IO, file, errnoText(errno));
  std::string xml;
  try {
    xml = data::Gzip::decompress(in);
  } catch (const data::Gzip::Error& e) {
    auto kind = e.kind() == data::Gzip::Error::Kind::NOT_GZIP ? FileError::Kind::IO : FileError::Kind::DAMAGED;
    throw FileError(kind, file, e.what());
  }
  try {
    return xStream.fromXML(xml);
  } catch (const data::XStreamException& e) {
    throw FileError(FileError::Kind::DAMAGED, file, e.what());
  }
}

std::string Utils::getPdfHashCode(std::istream& source) {
  data::MurmurHash3 hash;
  std::vector<char> buffer(64 * 1024);
  while (source) {
    source.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    hash.update(buffer.data(), static_cast<std::size_t>(source.gcount()));
  }
  if (source.bad()) throw std::ios_base::failure("Read error while hashing");
  return data::MurmurHash3::toText(hash.finish());
}

std::string Utils::getPdfHashCode(const std::vector<unsigned char>& bytes) {
  data::MurmurHash3 hash;
  hash.update(bytes.data(), bytes.size());
  return data::MurmurHash3::toText(hash.finish());
}

std::string Utils::getPdfHashCode(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw FileError(FileError::Kind::IO, file, errnoText(errno));
  try {
    return getPdfHashCode(in);
  } catch (const std::ios_base::failure& e) {
    throw FileError(FileError::Kind::IO, file, e.what());
  }
}

}  // namespace folivex
