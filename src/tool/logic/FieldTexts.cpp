#include "tool/logic/FieldTexts.h"

#include <charconv>
#include <string>

#include "data/PagesRange.h"

namespace folivex::tool {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool FieldTexts::isPageNumber(std::string_view text, std::int32_t pagesCount) {
  if (text.empty()) return false;
  std::size_t start = (text.front() == '+' || text.front() == '-') ? 1 : 0;
  if (start == text.size()) return false;
  for (std::size_t i = start; i < text.size(); ++i) {
    if (!isDigit(text[i])) return false;
  }
  std::int64_t value = 0;
  for (std::size_t i = start; i < text.size(); ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > pagesCount) return false;  // also stops an overflow on long texts
  }
  if (text.front() == '-') value = -value;
  return value >= 1 && value <= pagesCount;
}

double FieldTexts::leadingNumber(std::string_view text) {
  std::size_t i = 0;
  const bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  std::string digits;
  // Integer part: digits, with ',' accepted between digits as the grouping separator.
  while (i < text.size()) {
    if (isDigit(text[i])) {
      digits += text[i++];
    } else if (text[i] == ',' && !digits.empty() && i + 1 < text.size() && isDigit(text[i + 1])) {
      ++i;
    } else {
      break;
    }
  }
  std::string fraction;
  if (i < text.size() && text[i] == '.') {
    std::size_t j = i + 1;
    while (j < text.size() && isDigit(text[j])) fraction += text[j++];
    // "5." still reads as 5; "." alone forms no number.
  }
  if (digits.empty() && fraction.empty()) return 0;
  const std::string number = (digits.empty() ? std::string("0") : digits) + "." + (fraction.empty() ? "0" : fraction);
  // from_chars, not stod: the C locale of a Qt application may use a decimal comma.
  double value = 0;
  std::from_chars(number.data(), number.data() + number.size(), value);
  return negative ? -value : value;
}

bool FieldTexts::isZoomPercentage(std::string_view text) { return leadingNumber(text) > 0; }

bool FieldTexts::isPagesRange(std::string_view text, std::int32_t pagesCount) {
  if (text.empty()) return true;
  try {
    data::PagesRange::valueOf(text, pagesCount);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace folivex::tool
