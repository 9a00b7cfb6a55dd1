#pragma once

// Static helpers of the application root: file reading and writing of the model,
// page analysis, and the installation lookup. Each group is implemented in a source
// file of its own (UtilsFiles.cpp, UtilsPages.cpp, UtilsInstallation.cpp).

#include <cstdint>
#include <filesystem>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OperatingSystem.h"
#include "data/FileError.h"
#include "zef/lang/BeanProperty.h"
#include "geom/Rect.h"
#include "geom/Size.h"

namespace folivex {

namespace data {
class XStream;
}

class Utils {
 public:
  Utils() = delete;

  // --- project and configuration files, PDF identity hash (UtilsFiles.cpp) ---

  // Writes data with the serializer (ProjectData::X_STREAM() or AppConfig::X_STREAM()) as
  // gzip-compressed XML. The file is replaced only once the new contents are complete on
  // disk (sibling temporary file, flushed, renamed over it): on any failure the previous
  // file stays as it was. data::FileError(IO) names the file on failure; a missing data
  // fails with "data is marked non-null but is null", an empty path with "file ...".
  static void writeZipped(const data::XStream& xStream, const std::shared_ptr<const zef::lang::Bean>& data,
                          const std::filesystem::path& file);
  // The record stored in the file. data::FileError: IO for a missing, unreadable or
  // non-gzip file, DAMAGED for broken compressed data, a bomb, or a document that does not
  // read. Never returns a partial record.
  static std::shared_ptr<zef::lang::Bean> readZipped(const data::XStream& xStream, const std::filesystem::path& file);
  // The same, failing as DAMAGED when the root record is not a T.
  template <class T>
  static std::shared_ptr<T> readZippedAs(const data::XStream& xStream, const std::filesystem::path& file) {
    auto record = std::dynamic_pointer_cast<T>(readZipped(xStream, file));
    if (!record) throw data::FileError(data::FileError::Kind::DAMAGED, file, "Unexpected root record");
    return record;
  }

  // The PDF identity hash (MurmurHash3 x86 32-bit, seed 0, over every byte) as its
  // 8-character text: the four bytes least significant first, lower-case hex.
  static std::string getPdfHashCode(std::istream& source);
  static std::string getPdfHashCode(const std::vector<unsigned char>& bytes);
  // data::FileError(IO) when the file cannot be read.
  static std::string getPdfHashCode(const std::filesystem::path& file);

  // --- page geometry and page analysis (UtilsPages.cpp) ---

  // rect turned clockwise by angle (reduced modulo 360) inside the unturned area size;
  // std::invalid_argument("Rotation must a multiple of 90!") for any other angle.
  static geom::Rect rotate(const geom::Rect& rect, const geom::Size& size, int angle);

  // --- installation folders (UtilsInstallation.cpp) ---

  // Name of the environment variable that overrides the installation's home folder: "FOLIVEX_HOME".
  static const std::string FOLIVEX_HOME;

  // What the installation lookup depends on. The lookup itself is a pure function of it, so that
  // every operating system's layout can be checked on any machine.
  struct Installation {
    std::optional<std::string> homeVariable;             // FOLIVEX_HOME; an empty value counts as set
    std::optional<std::filesystem::path> executablePath;  // the running executable, when the system reports it
    OperatingSystem operatingSystem = OperatingSystem::OTHER;
  };

  // The running process: its environment, its executable, its operating system.
  static Installation currentInstallation();

  static OperatingSystem getOperatingSystem();
  // The folder of the running executable (on macOS the folder above it). Throws
  // std::runtime_error("No value present") when the system does not report the executable.
  static std::filesystem::path getProcessHome();
  static std::filesystem::path getAppHome();
  static std::filesystem::path getAppBinary(const std::string& name);
  static std::filesystem::path getAppResource(const std::string& name);

  static std::filesystem::path getProcessHome(const Installation& installation);
  static std::filesystem::path getAppHome(const Installation& installation);
  static std::filesystem::path getAppBinary(const Installation& installation, const std::string& name);
  static std::filesystem::path getAppResource(const Installation& installation, const std::string& name);
};

}  // namespace folivex
