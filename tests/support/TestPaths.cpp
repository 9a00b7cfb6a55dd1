/*
 * Supplies directories fixed at build time and empty scratch directories.
 */
#include "support/TestPaths.h"

#include <cstdlib>
#include <unistd.h>

namespace folivex::test {

std::filesystem::path binaryDir() { return FOLIVEX_TEST_BIN_DIR; }

std::filesystem::path sourceDir() { return FOLIVEX_TEST_SOURCE_DIR; }

std::filesystem::path freshTempDir(const std::string& name) {
  const char* root = std::getenv("FOLIVEX_TEST_TMP");
  std::filesystem::path base = root ? std::filesystem::path(root) : std::filesystem::temp_directory_path() / "folivex-tests";
  // The process id keeps test processes running side by side apart; the same name used again in
  // one process empties the earlier directory.
  std::filesystem::path dir = base / (name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace folivex::test
