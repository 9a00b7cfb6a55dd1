/*
 * Checks how a system name is classified and where the program's binaries and resources are looked
 * up. The layout cases pass a made-up Installation, so the layouts of other systems can be tested
 * on the machine at hand. Two tests look at the running system and process instead.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "OperatingSystem.h"
#include "Utils.h"

namespace folivex {
namespace {

TEST(OperatingSystemTest, NamesAreClassifiedByContainsTestsInOrder) {
  struct Case {
    const char* osName;
    OperatingSystem expected;
  };
  const Case cases[] = {
      {"Mac OS X", OperatingSystem::MACOS},   {"Windows 11", OperatingSystem::WINDOWS},
      {"Linux", OperatingSystem::LINUX},      {"SunOS", OperatingSystem::OTHER},
      {"AIX", OperatingSystem::LINUX},        {"FreeBSD", OperatingSystem::OTHER},
      // "win" is tested first, so the macOS kernel's own name is taken for Windows.
      {"Darwin", OperatingSystem::WINDOWS},   {"", OperatingSystem::OTHER},
  };
  // A failed row names its system, and the loop goes on to the rest.
  for (const Case& c : cases) {
    EXPECT_EQ(operatingSystemFromName(c.osName), c.expected) << c.osName;
  }
}

// The compiler's platform macros choose the expected value; where neither is defined, the test
// asserts nothing.
TEST(OperatingSystemTest, TheRunningSystemIsNotTakenFromTheKernelName) {
#if defined(__linux__)
  EXPECT_EQ(Utils::getOperatingSystem(), OperatingSystem::LINUX);
#elif defined(__APPLE__)
  EXPECT_EQ(Utils::getOperatingSystem(), OperatingSystem::MACOS);
#endif
}

// One row of the layout table. The label becomes part of the test's name, so it must be unique and
// free of spaces.
struct LayoutCase {
  const char* label;
  Utils::Installation installation;
  const char* binary;    // path of the binary "quillet"
  const char* resource;  // path of the resource "Folivex.pdf"
};

class InstallationLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(InstallationLayoutTest, BinaryAndResourceLieWhereTheLayoutSays) {
  const LayoutCase& c = GetParam();
  EXPECT_EQ(Utils::getAppBinary(c.installation, "quillet"), std::filesystem::path(c.binary));
  EXPECT_EQ(Utils::getAppResource(c.installation, "Folivex.pdf"), std::filesystem::path(c.resource));
}

// A given home wins over the executable's path: /opt/app with /usr/bin/folivex yields
// /opt/app/bin/quillet on Linux. An empty home still counts and gives the relative bin/quillet.
// Without a home the executable's folder is the base, except that a macOS bundle keeps its
// resources in Contents/Resources, beside the MacOS folder. Windows adds .exe to the binary but
// leaves the resource name alone.
INSTANTIATE_TEST_SUITE_P(
    Layouts, InstallationLayoutTest,
    ::testing::Values(
        LayoutCase{"HomeOnMacos", {"/opt/app", "/usr/bin/folivex", OperatingSystem::MACOS},
                   "/opt/app/MacOS/bin/quillet", "/opt/app/Resources/Folivex.pdf"},
        LayoutCase{"HomeOnLinux", {"/opt/app", "/usr/bin/folivex", OperatingSystem::LINUX},
                   "/opt/app/bin/quillet", "/opt/app/res/Folivex.pdf"},
        LayoutCase{"HomeOnWindows", {"/opt/app", std::nullopt, OperatingSystem::WINDOWS},
                   "/opt/app/bin/quillet.exe", "/opt/app/res/Folivex.pdf"},
        LayoutCase{"HomeOnOther", {"/opt/app", std::nullopt, OperatingSystem::OTHER},
                   "/opt/app/bin/quillet", "/opt/app/res/Folivex.pdf"},
        LayoutCase{"EmptyHomeCountsAsSet", {"", "/usr/bin/folivex", OperatingSystem::LINUX},
                   "bin/quillet", "res/Folivex.pdf"},
        LayoutCase{"MacosBundle",
                   {std::nullopt, "/Applications/Reader.app/Contents/MacOS/Reader", OperatingSystem::MACOS},
                   "/Applications/Reader.app/Contents/MacOS/bin/quillet",
                   "/Applications/Reader.app/Contents/Resources/Folivex.pdf"},
        LayoutCase{"LinuxExecutableFolder", {std::nullopt, "/opt/folivex/folivex", OperatingSystem::LINUX},
                   "/opt/folivex/bin/quillet", "/opt/folivex/res/Folivex.pdf"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(InstallationTest, WithoutHomeOrExecutableEveryLookupFails) {
  const Utils::Installation nothing{std::nullopt, std::nullopt, OperatingSystem::LINUX};
  // The plus turns each lambda into a plain function pointer, because the braced list needs one
  // common type and separate lambdas have different ones.
  for (auto lookup : {+[](const Utils::Installation& i) { return Utils::getProcessHome(i); },
                      +[](const Utils::Installation& i) { return Utils::getAppHome(i); },
                      +[](const Utils::Installation& i) { return Utils::getAppBinary(i, "quillet"); },
                      +[](const Utils::Installation& i) { return Utils::getAppResource(i, "Folivex.pdf"); }}) {
    try {
      lookup(nothing);
      ADD_FAILURE() << "a lookup without home or executable succeeded";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "No value present");
    }
  }
}

TEST(InstallationTest, TheVariableNameAndTheRunningProcess) {
  EXPECT_EQ(Utils::FOLIVEX_HOME, "FOLIVEX_HOME");
  const Utils::Installation current = Utils::currentInstallation();
  // Ends the test when the path is absent, before the next line dereferences it.
  ASSERT_TRUE(current.executablePath.has_value());
  // Ties the test to the name of its own executable: renaming that program makes it fail.
  EXPECT_EQ(current.executablePath->filename(), "folivex_core_tests");
}

}  // namespace
}  // namespace folivex
