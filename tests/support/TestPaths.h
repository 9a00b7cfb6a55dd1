#pragma once

#include <filesystem>
#include <string>

namespace folivex::test {

// Folder of the built executables (quillet, fake renderers).
std::filesystem::path binaryDir();

// Folder of the test sources (fixtures that live in the repository).
std::filesystem::path sourceDir();

// A fresh, empty folder for one test; removed by the caller's TempDir or left for inspection.
std::filesystem::path freshTempDir(const std::string& name);

}  // namespace folivex::test
