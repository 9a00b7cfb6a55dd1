#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pdf/PdfDestination.h"

namespace folivex::pdf {

// One item of a document's outline, read as a value. The destination is the item's /Dest, or
// the /D of a /GoTo action; empty when it has neither.
struct PdfOutlineItem {
  std::string title;  // UTF-8
  std::optional<PdfDestination> destination;
  std::vector<PdfOutlineItem> children;  // in outline order
  bool operator==(const PdfOutlineItem&) const = default;
};

}  // namespace folivex::pdf
