#pragma once

// Static helpers of the application root: file reading and writing of the model,
// page analysis, and the installation lookup. Each group is implemented in a source
// file of its own (UtilsFiles.cpp, UtilsPages.cpp, UtilsInstallation.cpp).

#include <filesystem>
#include <optional>
#include <string>

#include "OperatingSystem.h"
#include "geom/Rect.h"
#include "geom/Size.h"

namespace folivex {

class Utils {
 public:
  Utils() = delete;

  // --- project and configuration files, PDF identity hash (UtilsFiles.cpp) ---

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
