#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace folivex::tool {

// Page numbers of the page view's navigation: 1-based, kept within the page count.
class PageNavigation {
 public:
  // min(pagesCount, max(1, page)): past either end stays on the first or last page.
  static std::int32_t clamp(std::int32_t page, std::int32_t pagesCount);

  // The page number field's text as a decimal integer (an optional sign, then digits only,
  // within 32 bits); anything else is nullopt.
  static std::optional<std::int32_t> parse(std::string_view text);

  // The page pane's title: its text up to and including the first "#", then the page.
  static std::string paneTitle(std::string_view currentTitle, std::int32_t page);

  // Odd pages are front pages, even pages back pages.
  static bool isFrontPage(std::int32_t page) { return page % 2 != 0; }
};

}  // namespace folivex::tool
