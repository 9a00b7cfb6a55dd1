#pragma once

#include <string>
#include <string_view>

namespace folivex {

// The operating system families whose installation layouts differ (see Utils::getAppBinary).
enum class OperatingSystem { WINDOWS, MACOS, LINUX, OTHER };

std::string_view name(OperatingSystem os);

// Classifies an operating system name of the kind "Windows 11", "Mac OS X", "Linux", "SunOS".
// The tests are "contains" tests on the lower-cased name, in this order: "win", "mac",
// "nix"/"nux"/"aix". "Darwin" therefore counts as WINDOWS, which is why the running system's
// name is never taken from uname() on macOS (see osName()).
OperatingSystem operatingSystemFromName(std::string_view osName);

// The running system's name in the usual spelling of each family: fixed at compile time for
// Windows, macOS and Linux, the kernel's own name (uname) for any other system.
std::string osName();

}  // namespace folivex
