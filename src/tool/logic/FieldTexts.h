#pragma once

#include <cstdint>
#include <string_view>

namespace folivex::tool {

// The checks behind the main window's four text fields, on the field's text.
class FieldTexts {
 public:
  FieldTexts() = delete;

  // A decimal integer (optional sign, digits only) within [1, pagesCount].
  static bool isPageNumber(std::string_view text, std::int32_t pagesCount);
  // The zoom field's leading number, as its commit reads it (ZoomPercentage::leadingNumber),
  // is greater than 0; before truncation, so 0.5 is accepted (and sets the least zoom).
  static bool isZoomPercentage(std::string_view text);
  // Empty, or a pages range that PagesRange::valueOf accepts for pagesCount pages.
  static bool isPagesRange(std::string_view text, std::int32_t pagesCount);
};

}  // namespace folivex::tool
