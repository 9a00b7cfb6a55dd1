#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "pdf/PdfTypes.h"

namespace folivex::engine {

// The point on its page that an explicit destination shows, in PDF user space: its left and top
// coordinates by destination kind. coordinates are the array's elements after the kind (element 2
// onwards); an element that is missing or not a number (XYZ allows null for "unchanged") counts
// as 0. Each coordinate is taken in single precision.
pdf::PdfPoint destinationPosition(std::string_view kind, const std::vector<std::optional<double>>& coordinates);

}  // namespace folivex::engine
