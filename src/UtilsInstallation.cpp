/*
 * Finds the folder the program runs from and builds the paths of its binaries and resources. The
 * overloads that take an Installation work from that value and decide platform layout by its
 * operatingSystem, not by the host's. The overloads without one take a new snapshot through
 * currentInstallation() on each call and pass it on. A home given by the environment variable wins
 * over the executable's own folder.
 */
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "Utils.h"

namespace folivex {

namespace {

// The lambda takes unsigned char because std::toupper is undefined for negative char values.
std::string upperCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// Yields nothing outside Linux or when the link cannot be read; getProcessHome() then throws, so
// such a setup depends on the home variable.
std::optional<std::filesystem::path> runningExecutable() {
#if defined(__linux__)
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error && !path.empty()) {
    return path;
  }
#endif
  return std::nullopt;
}

}  // namespace

// Comes out as "FOLIVEX_HOME".
const std::string Utils::FOLIVEX_HOME = upperCase("folivex") + "_HOME";

Utils::Installation Utils::currentInstallation() {
  Installation installation;
  // A variable that is set but empty still counts as present, and getAppHome() then returns an
  // empty path.
  if (const char* home = std::getenv(FOLIVEX_HOME.c_str())) {
    installation.homeVariable = home;
  }
  installation.executablePath = runningExecutable();
  installation.operatingSystem = getOperatingSystem();
  return installation;
}

OperatingSystem Utils::getOperatingSystem() { return operatingSystemFromName(osName()); }

std::filesystem::path Utils::getProcessHome(const Installation& installation) {
  if (!installation.executablePath) {
    throw std::runtime_error("No value present");
  }
  std::filesystem::path home = installation.executablePath->parent_path();
  // For example, X.app/Contents/MacOS/run first gives X.app/Contents/MacOS and then
  // X.app/Contents.
  if (installation.operatingSystem == OperatingSystem::MACOS) {
    // An application bundle's executable lies in Contents/MacOS; the home is Contents.
    home = home.parent_path();
  }
  return home;
}

std::filesystem::path Utils::getAppHome(const Installation& installation) {
  // Checked first, so a missing executable path does not matter when the variable is set.
  if (installation.homeVariable) {
    return std::filesystem::path(*installation.homeVariable);
  }
  return getProcessHome(installation);
}

std::filesystem::path Utils::getAppBinary(const Installation& installation, const std::string& name) {
  const std::filesystem::path home = getAppHome(installation);
  switch (installation.operatingSystem) {
    case OperatingSystem::MACOS:
      return home / "MacOS/bin" / name;
    case OperatingSystem::WINDOWS:
      return home / "bin" / (name + ".exe");
    // Both cases are spelled out and leave the switch to share the plain layout: home /opt/f and
    // name "tool" give /opt/f/bin/tool.
    case OperatingSystem::LINUX:
    case OperatingSystem::OTHER:
      break;
  }
  return home / "bin" / name;
}

std::filesystem::path Utils::getAppResource(const Installation& installation, const std::string& name) {
  const std::filesystem::path home = getAppHome(installation);
  const char* folder = installation.operatingSystem == OperatingSystem::MACOS ? "Resources" : "res";
  return home / folder / name;
}

std::filesystem::path Utils::getProcessHome() { return getProcessHome(currentInstallation()); }

std::filesystem::path Utils::getAppHome() { return getAppHome(currentInstallation()); }

std::filesystem::path Utils::getAppBinary(const std::string& name) {
  return getAppBinary(currentInstallation(), name);
}

std::filesystem::path Utils::getAppResource(const std::string& name) {
  return getAppResource(currentInstallation(), name);
}

}  // namespace folivex
