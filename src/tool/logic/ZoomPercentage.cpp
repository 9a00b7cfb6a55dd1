/*
 * Turns scale factors and typed text into decimal percentages, steps and limits them, and writes
 * them back as text. A step works in double, comes back to a decimal through toZoomPercentage and
 * ends in clamp. Typed text is scanned by leadingNumber and cut to a whole number by parse. No
 * state is kept between calls.
 */
#include "tool/logic/ZoomPercentage.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "zef/lang/JavaNumbers.h"

namespace folivex::tool {

namespace {

using zef::lang::Decimal;

enum class Rounding { HALF_UP, HALF_EVEN };

// The decimal set to newScale decimals; digits that fall away are rounded as asked.
Decimal rescale(const Decimal& value, std::int32_t newScale, Rounding rounding) {
  using Wide = __int128;
  // 128 bits leave room to multiply by ten first and compare with the 64-bit limit afterwards.
  Wide unscaled = value.unscaled();
  std::int32_t scale = value.scale();
  const Wide limit = static_cast<Wide>(INT64_MAX);
  for (; scale < newScale; ++scale) {
    unscaled *= 10;
    if (unscaled > limit || unscaled < -limit) throw std::invalid_argument("Zoom percentage out of range");
  }
  if (scale > newScale) {
    Wide divisor = 1;
    for (std::int32_t s = scale; s > newScale; --s) {
      divisor *= 10;
      if (divisor > limit) return Decimal(0, newScale);
    }
    Wide quotient = unscaled / divisor;
    Wide remainder = unscaled % divisor;
    // Doubling the remainder finds the half without fractions. 62.505 at two decimals has quotient
    // 6250, remainder 5 and divisor 10, an exact tie: HALF_UP gives 62.51, HALF_EVEN keeps the
    // even 62.50.
    Wide twice = (remainder < 0 ? -remainder : remainder) * 2;
    bool up = twice > divisor || (twice == divisor && (rounding == Rounding::HALF_UP || quotient % 2 != 0));
    // Integer division cuts towards zero, so rounding up means one step away from zero, on the
    // side of the sign.
    if (up) quotient += unscaled < 0 ? -1 : 1;
    unscaled = quotient;
  }
  return Decimal(static_cast<std::int64_t>(unscaled), newScale);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the digits starting at from.
std::size_t digitsAt(std::string_view text, std::size_t from) {
  std::size_t i = from;
  while (i < text.size() && isDigit(text[i])) ++i;
  return i - from;
}

}  // namespace

Decimal ZoomPercentage::toZoomPercentage(double scale) {
  double percent = scale * 100.0;
  if (!std::isfinite(percent)) throw std::invalid_argument("Zoom scale is not a finite number");
  // Rounding the decimal text removes binary noise: 0.07 * 100.0 is 7.000000000000001 and becomes
  // 7.00.
  return rescale(Decimal::parse(zef::lang::doubleToString(percent)), 2, Rounding::HALF_UP);
}

Decimal ZoomPercentage::clamp(const Decimal& value) {
  // A replaced value also takes the limit's scale of 0: 1333.33 becomes 1000, not 1000.00.
  if (value.compareTo(MIN_ZOOM_PERCENTAGE) < 0) return MIN_ZOOM_PERCENTAGE;
  if (value.compareTo(MAX_ZOOM_PERCENTAGE) > 0) return MAX_ZOOM_PERCENTAGE;
  return value;
}

Decimal ZoomPercentage::zoomIn(const Decimal& current) {
  return clamp(toZoomPercentage(current.toDouble() * ZOOM_PERCENTAGE_INOUT / 100));
}

Decimal ZoomPercentage::zoomOut(const Decimal& current) {
  // Rounding to two decimals lets a step out undo a step in: 100 goes to 133.33, and 133.33 * 0.75
  // = 99.9975 rounds to 100.00.
  return clamp(toZoomPercentage(current.toDouble() * ZOOM_OUT_FACTOR / 100));
}

std::optional<double> ZoomPercentage::leadingNumber(std::string_view text) {
  // As a decimal format without grouping reads from the start: an optional minus, digits
  // with at most one point, then an exponent only when digits follow it.
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  std::size_t intStart = i;
  std::size_t intDigits = digitsAt(text, i);
  i += intDigits;
  std::size_t fractionDigits = 0;
  std::size_t fractionStart = i;
  if (i < text.size() && text[i] == '.') {
    fractionStart = i + 1;
    fractionDigits = digitsAt(text, fractionStart);
    i = fractionStart + fractionDigits;
  }
  if (intDigits == 0 && fractionDigits == 0) return std::nullopt;
  // The leading zero makes text such as ".5" a complete number, "0.5".
  std::string number = "0" + std::string(text.substr(intStart, intDigits));
  if (fractionDigits > 0) number += "." + std::string(text.substr(fractionStart, fractionDigits));
  if (i < text.size() && text[i] == 'E') {
    std::size_t e = i + 1;
    bool expNegative = e < text.size() && text[e] == '-';
    if (expNegative) ++e;
    std::size_t expDigits = digitsAt(text, e);
    // "2E3" gives 2000, while "2E" and "2e3" both give 2.
    if (expDigits > 0) number += (expNegative ? "E-" : "E") + std::string(text.substr(e, expDigits));
  }
  std::optional<double> value = zef::lang::parseDouble(number);
  if (!value) return std::nullopt;
  return negative ? -*value : *value;
}

std::optional<Decimal> ZoomPercentage::parse(std::string_view text) {
  const std::optional<double> value = leadingNumber(text);
  if (!value) return std::nullopt;
  // Any value beyond this is clamped to the limits when it is set.
  const double truncated = std::trunc(std::fmax(std::fmin(*value, 1e15), -1e15));
  // The bound above keeps this cast within the 64-bit range.
  return Decimal(static_cast<std::int64_t>(truncated), 0);
}

std::string ZoomPercentage::format(const Decimal& value) {
  Decimal shown = value.scale() > 2 ? rescale(value, 2, Rounding::HALF_EVEN) : value;
  // A negative scale leaves out trailing zeros: 1 with scale -2 becomes 100 with scale 0.
  if (shown.scale() < 0) shown = rescale(shown, 0, Rounding::HALF_EVEN);
  std::string text = shown.toString();
  // Only zeros behind a point may go, or 100 would shrink to 1.
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

std::string ZoomPercentage::menuText(const Decimal& value) { return value.toString() + "%"; }

}  // namespace folivex::tool
