#pragma once

// Static helpers of the application root: file reading and writing of the model,
// page analysis, and the installation lookup. Each group is implemented in a source
// file of its own (UtilsFiles.cpp, UtilsPages.cpp, UtilsInstallation.cpp).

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
};

}  // namespace folivex
