/*
 * Holds decimal numbers as a 64-bit integer plus a scale, and converts them from and to text and
 * binary floating point. Parsing and comparing work in 128 bits, so that range checks can run
 * before anything is narrowed or overflows. Trailing zeros survive parsing and printing because
 * the scale is never normalised; equality and the hash see them, while compareTo does not.
 */
#include "zef/lang/Decimal.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace folivex::zef::lang {

namespace {

[[noreturn]] void badText(std::string_view text) {
  throw std::invalid_argument("Not a decimal number: '" + std::string(text) + "'");
}

using Wide = __int128;

// Compares a×10^-sa with b×10^-sb without overflow by scaling the smaller-scale side up in
// 128 bits; beyond what 128 bits hold the magnitudes alone decide.
int compareScaled(std::int64_t a, std::int32_t sa, std::int64_t b, std::int32_t sb) {
  // Scaling never changes a sign, so with different signs or a zero the unscaled values already
  // decide.
  if ((a < 0) != (b < 0) || a == 0 || b == 0) {
    Wide wa = a, wb = b;
    return wa < wb ? -1 : (wa > wb ? 1 : 0);
  }
  Wide wa = a, wb = b;
  std::int64_t diff = static_cast<std::int64_t>(sa) - sb;
  // For 1.0 and 1.00 the first side has the smaller scale, so its 10 becomes 100 and the two
  // compare equal.
  Wide* up = diff > 0 ? &wb : &wa;
  std::int64_t steps = diff > 0 ? diff : -diff;
  // A value within 2^120 can still be multiplied by ten in 128 bits, and anything beyond it
  // exceeds every 64-bit value. The limit also ends the loop early when the scales lie far apart.
  const Wide limit = (static_cast<Wide>(1) << 120);
  for (std::int64_t i = 0; i < steps; ++i) {
    if (*up > limit || *up < -limit) {
      // The scaled-up side already dwarfs the other one.
      bool upIsA = up == &wa;
      bool positive = a > 0;
      // The scaled-up side is further from zero, which makes it the greater one for positive
      // numbers and the lesser one for negative numbers.
      return (upIsA == positive) ? 1 : -1;
    }
    *up *= 10;
  }
  return wa < wb ? -1 : (wa > wb ? 1 : 0);
}

}  // namespace

Decimal Decimal::parse(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  Wide unscaled = 0;
  std::int64_t scale = 0;
  bool digits = false;
  bool point = false;
  // One more than the positive maximum, because the sign is applied later and -9223372036854775808
  // must pass. The same digits without a minus are refused by the last range check.
  const Wide maxUnscaled = static_cast<Wide>(std::numeric_limits<std::int64_t>::max()) + 1;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      digits = true;
      unscaled = unscaled * 10 + (c - '0');
      if (unscaled > maxUnscaled) badText(text);
      if (point) ++scale;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!digits) badText(text);
  if (i < text.size()) {
    if (text[i] != 'e' && text[i] != 'E') badText(text);
    ++i;
    bool expNegative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      expNegative = text[i] == '-';
      ++i;
    }
    if (i >= text.size()) badText(text);
    std::int64_t exponent = 0;
    for (; i < text.size(); ++i) {
      char c = text[i];
      if (c < '0' || c > '9') badText(text);
      exponent = exponent * 10 + (c - '0');
      if (exponent > 1'000'000'000) badText(text);
    }
    // An exponent moves the scale the opposite way: "12.5e-1" has 125 with scale 1, then scale 2,
    // which is 1.25.
    scale += expNegative ? exponent : -exponent;
  }
  if (scale > std::numeric_limits<std::int32_t>::max() || scale < std::numeric_limits<std::int32_t>::min()) {
    badText(text);
  }
  if (negative) unscaled = -unscaled;
  if (unscaled > std::numeric_limits<std::int64_t>::max() || unscaled < std::numeric_limits<std::int64_t>::min()) {
    badText(text);
  }
  return Decimal(static_cast<std::int64_t>(unscaled), static_cast<std::int32_t>(scale));
}

Decimal Decimal::fromFloatHalfUp(float value, std::int32_t scale) {
  if (!std::isfinite(value) || scale < 0 || scale > 8) {
    throw std::invalid_argument("Cannot round " + std::to_string(value) + " to a decimal");
  }
  // A float has 24 significant bits and 10^8 needs 27 more, so the product is exact in a
  // double's 53 bits; the tie test then sees the float's true binary value.
  double magnitude = std::fabs(static_cast<double>(value)) * std::pow(10.0, scale);
  // The bound lies a little below the 64-bit maximum, so the cast and the added 1 below both fit.
  if (magnitude >= 9.0e18) throw std::invalid_argument("Decimal out of range: " + std::to_string(value));
  double whole = std::trunc(magnitude);
  // Rounding the magnitude sends ties away from zero: -0.125 at scale 2 gives 12.5, then 13, then
  // -0.13.
  std::int64_t unscaled = static_cast<std::int64_t>(whole) + (magnitude - whole >= 0.5 ? 1 : 0);
  return Decimal(value < 0 ? -unscaled : unscaled, scale);
}

double Decimal::toDouble() const {
  // Through the text form, so that 3.57 becomes the double nearest to 3.57.
  std::string text = std::to_string(unscaled_) + "e" + std::to_string(-static_cast<std::int64_t>(scale_));
  double value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // With a positive scale the number can only be too small, otherwise only too large.
  if (ec == std::errc::result_out_of_range) return scale_ > 0 ? 0.0 : (unscaled_ < 0 ? -HUGE_VAL : HUGE_VAL);
  (void)ptr;
  return value;
}

std::string Decimal::toString() const {
  bool negative = unscaled_ < 0;
  std::string digits = std::to_string(unscaled_);
  if (negative) digits.erase(0, 1);
  // The power of ten of the first digit: 123 with scale -3 gives 5, printed as "1.23E+5".
  std::int64_t adjusted = static_cast<std::int64_t>(digits.size()) - 1 - scale_;
  std::string out = negative ? "-" : "";
  if (scale_ == 0) return out + digits;
  // 1 with scale 6 still prints as "0.000001", but with scale 7 it becomes "1E-7".
  if (scale_ > 0 && adjusted >= -6) {
    // 357 with scale 2 splits into "3.57"; 10 with scale 2 has no digit left for the front and
    // becomes "0.10".
    if (static_cast<std::int64_t>(digits.size()) > scale_) {
      out += digits.substr(0, digits.size() - scale_) + "." + digits.substr(digits.size() - scale_);
    } else {
      out += "0." + std::string(static_cast<std::size_t>(scale_ - digits.size()), '0') + digits;
    }
    return out;
  }
  out += digits.substr(0, 1);
  if (digits.size() > 1) out += "." + digits.substr(1);
  out += "E";
  if (adjusted >= 0) out += "+";
  out += std::to_string(adjusted);
  return out;
}

int Decimal::compareTo(const Decimal& other) const {
  return compareScaled(unscaled_, scale_, other.unscaled_, other.scale_);
}

// Includes the scale to agree with operator==, so 0.1 hashes to 32 and 0.10 to 312. Unsigned
// arithmetic lets the product wrap without undefined behaviour.
std::int32_t Decimal::hashCode() const {
  auto bits = static_cast<std::uint64_t>(unscaled_);
  auto h = static_cast<std::uint32_t>(bits ^ (bits >> 32));
  return static_cast<std::int32_t>(31u * h + static_cast<std::uint32_t>(scale_));
}

std::ostream& operator<<(std::ostream& out, const Decimal& value) { return out << value.toString(); }

}  // namespace folivex::zef::lang
