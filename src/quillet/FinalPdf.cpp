#include "quillet/FinalPdf.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>

#include "pdf/PdfDocument.h"

namespace folivex::quillet {

namespace {

// A file made beside the target with a unique name; removed unless kept.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::filesystem::path& target) {
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) {
      folder = ".";
    }
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
      throw std::system_error(errno, std::generic_category(), "Cannot create a file in " + folder.string());
    }
    // mkstemp makes the file private; the final PDF gets the permissions of any new file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    ::close(fd);
    path_ = pattern;
  }
  ~TemporaryFile() {
    if (!kept_) {
      std::error_code ignored;
      std::filesystem::remove(path_, ignored);
    }
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const std::filesystem::path& path() const { return path_; }
  void keep() { kept_ = true; }

 private:
  std::filesystem::path path_;
  bool kept_ = false;
};

}  // namespace

void writeFinalPdf(const std::filesystem::path& source, const std::filesystem::path& target) {
  pdf::PdfDocument document = pdf::PdfDocument::open(source);
  TemporaryFile temporary(target);
  document.save(temporary.path());
  // On disk before it takes the target's name, so that a crash cannot leave an empty final PDF.
  const int fd = ::open(temporary.path().c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) {
    const int code = errno;
    if (fd >= 0) {
      ::close(fd);
    }
    throw std::system_error(code, std::generic_category(), "Cannot write " + temporary.path().string());
  }
  ::close(fd);
  std::error_code error;
  std::filesystem::rename(temporary.path(), target, error);
  if (error) {
    throw std::system_error(error, "Cannot replace " + target.string());
  }
  temporary.keep();
}

}  // namespace folivex::quillet
