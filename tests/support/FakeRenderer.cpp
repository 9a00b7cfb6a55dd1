/*
 * Puts a symbolic link to the chosen executable at the place where Utils looks for the renderer
 * under the given home.
 */
#include "support/FakeRenderer.h"

#include "Utils.h"
#include "support/TestPaths.h"

namespace folivex::test {

std::filesystem::path installFakeRenderer(const std::filesystem::path& home) {
  return installRenderer(home, binaryDir() / "fake_page_renderer");
}

std::filesystem::path installRenderer(const std::filesystem::path& home, const std::filesystem::path& executable) {
  Utils::Installation installation = Utils::currentInstallation();
  installation.homeVariable = home.string();
  const std::filesystem::path binary = Utils::getAppBinary(installation, "quillet");
  std::filesystem::create_directories(binary.parent_path());
  // Creating a link fails if the name is taken, so a repeated installation first clears the old
  // one.
  std::filesystem::remove(binary);
  std::filesystem::create_symlink(std::filesystem::absolute(executable), binary);
  return home;
}

}  // namespace folivex::test
