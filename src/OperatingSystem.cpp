/*
 * Converts between operating system families and their names, and supplies the running system's
 * name in a spelling that operatingSystemFromName() can classify: "Mac OS X" is lower-cased, fails
 * the "win" test and matches "mac".
 */
#include "OperatingSystem.h"

#include <algorithm>
#include <cctype>

#if !defined(_WIN32)
#include <sys/utsname.h>
#endif

namespace folivex {

std::string_view name(OperatingSystem os) {
  switch (os) {
    case OperatingSystem::WINDOWS:
      return "WINDOWS";
    case OperatingSystem::MACOS:
      return "MACOS";
    case OperatingSystem::LINUX:
      return "LINUX";
    case OperatingSystem::OTHER:
      // Leaves the switch for the shared return below, which also catches a value outside the
      // enumerators.
      break;
  }
  return "OTHER";
}

OperatingSystem operatingSystemFromName(std::string_view osName) {
  std::string lower(osName);
  // std::tolower is undefined for negative values, hence the unsigned char parameter.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  auto contains = [&lower](std::string_view part) { return lower.find(part) != std::string::npos; };
  if (contains("win")) {
    return OperatingSystem::WINDOWS;
  }
  if (contains("mac")) {
    return OperatingSystem::MACOS;
  }
  if (contains("nix") || contains("nux") || contains("aix")) {
    return OperatingSystem::LINUX;
  }
  return OperatingSystem::OTHER;
}

std::string osName() {
#if defined(_WIN32)
  return "Windows";
#elif defined(__APPLE__)
  return "Mac OS X";
#elif defined(__linux__)
  return "Linux";
#else
  struct utsname info {};
  if (::uname(&info) == 0) {
    return info.sysname;
  }
  return "unknown";
#endif
}

}  // namespace folivex
