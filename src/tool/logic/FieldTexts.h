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
  // The number that the longest leading part of text forms under the zoom field's pattern
  // "0.##" (optional minus, digits with ',' grouping, one '.' and fraction digits); 0 when no
  // leading part forms a number ("12abc" gives 12, "abc" 0).
  static double leadingNumber(std::string_view text);
  // The leading number is greater than 0.
  static bool isZoomPercentage(std::string_view text);
  // Empty, or a pages range that PagesRange::valueOf accepts for pagesCount pages.
  static bool isPagesRange(std::string_view text, std::int32_t pagesCount);
};

}  // namespace folivex::tool
