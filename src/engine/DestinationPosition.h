#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "pdf/PdfTypes.h"

namespace folivex::engine {

// The point on its page that an explicit destination shows, in PDF user space: its left and top
// coordinates by destination kind. coordinates are the array's elements after the kind (element 2
// onwards); each is taken in single precision. A destination that gives no top (Fit, FitB, FitV,
// FitBV, a null or missing top of XYZ, FitH, FitBH, FitR) has no position: its 0 would be the
// page's bottom edge, and its entry belongs to the page's first output page. A missing left
// (null, as XYZ allows for "unchanged") counts as 0.
std::optional<pdf::PdfPoint> destinationPosition(std::string_view kind,
                                                 const std::vector<std::optional<double>>& coordinates);

}  // namespace folivex::engine
