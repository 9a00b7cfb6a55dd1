/*
 * Turns typed text into a page number, brings numbers into the page count and rewrites the pane
 * title. The functions hold no state; parse() does no range check, so its result still needs
 * clamp().
 */
#include "tool/logic/PageNavigation.h"

#include <algorithm>
#include <charconv>

namespace folivex::tool {

std::int32_t PageNavigation::clamp(std::int32_t page, std::int32_t pagesCount) {
  // With a count of 0 the outer min gives 0, where std::clamp would be undefined.
  return std::min(pagesCount, std::max<std::int32_t>(1, page));
}

std::optional<std::int32_t> PageNavigation::parse(std::string_view text) {
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    // from_chars takes a minus but no plus, so the plus is stripped above; without this test "+-5"
    // would pass as -5.
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  std::int32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string PageNavigation::paneTitle(std::string_view currentTitle, std::int32_t page) {
  std::size_t hash = currentTitle.find('#');
  std::string_view head = hash == std::string_view::npos ? currentTitle : currentTitle.substr(0, hash + 1);
  return std::string(head) + std::to_string(page);
}

}  // namespace folivex::tool
