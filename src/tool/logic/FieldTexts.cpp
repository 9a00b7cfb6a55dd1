/*
 * Validates field text without changing anything, answering true or false. Zoom and range checks
 * rely on the same parsers that interpret those texts.
 */
#include "tool/logic/FieldTexts.h"

#include "data/PagesRange.h"
#include "tool/logic/ZoomPercentage.h"

namespace folivex::tool {

namespace {

// Accepts ASCII digits only, whatever the locale.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool FieldTexts::isPageNumber(std::string_view text, std::int32_t pagesCount) {
  if (text.empty()) return false;
  std::size_t start = (text.front() == '+' || text.front() == '-') ? 1 : 0;
  if (start == text.size()) return false;
  for (std::size_t i = start; i < text.size(); ++i) {
    if (!isDigit(text[i])) return false;
  }
  // The value stays at or below pagesCount before each multiplication, so 64 bits suffice. For 120
  // pages, "0120" passes and "121" fails at its last digit.
  std::int64_t value = 0;
  for (std::size_t i = start; i < text.size(); ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > pagesCount) return false;  // also stops an overflow on long texts
  }
  if (text.front() == '-') value = -value;
  // The lower bound rejects "0" and negative numbers such as "-3".
  return value >= 1 && value <= pagesCount;
}

bool FieldTexts::isZoomPercentage(std::string_view text) {
  const std::optional<double> number = ZoomPercentage::leadingNumber(text);
  return number && *number > 0;
}

bool FieldTexts::isPagesRange(std::string_view text, std::int32_t pagesCount) {
  if (text.empty()) return true;
  try {
    // Called only to see whether it throws; the parsed range is dropped.
    data::PagesRange::valueOf(text, pagesCount);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace folivex::tool
