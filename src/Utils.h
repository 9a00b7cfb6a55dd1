#pragma once

// Static helpers of the application root: file reading and writing of the model,
// page analysis, and the installation lookup. Each group is implemented in a source
// file of its own (UtilsFiles.cpp, UtilsPages.cpp, UtilsInstallation.cpp).

namespace folivex {

class Utils {
 public:
  Utils() = delete;

  // --- project and configuration files, PDF identity hash (UtilsFiles.cpp) ---

  // --- page geometry and page analysis (UtilsPages.cpp) ---

  // --- installation folders (UtilsInstallation.cpp) ---
};

}  // namespace folivex
