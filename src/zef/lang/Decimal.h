#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace folivex::zef::lang {

// A decimal number that keeps its number of decimal places: value = unscaled × 10^-scale.
// "0.1" and "0.10" are different values (equality compares unscaled value and scale), as
// the reader profiles and the zoom percentage need; compareTo compares the numbers only.
class Decimal {
 public:
  constexpr Decimal() = default;
  constexpr Decimal(std::int64_t unscaled, std::int32_t scale) : unscaled_(unscaled), scale_(scale) {}

  // Decimal text with an optional sign, optional fraction and optional exponent
  // ("3.57", "-0.10", "1E+3", "12.5e-1"); anything else, or digits beyond the 64-bit
  // unscaled range, throws std::invalid_argument.
  static Decimal parse(std::string_view text);

  // The value of a float, exactly as its binary value stands, rounded half-up (ties away
  // from zero) to the given scale. A non-finite value, or one whose unscaled digits leave
  // the 64-bit range, throws std::invalid_argument.
  static Decimal fromFloatHalfUp(float value, std::int32_t scale);

  constexpr std::int64_t unscaled() const { return unscaled_; }
  constexpr std::int32_t scale() const { return scale_; }

  // Nearest double (for arithmetic in points or pixels).
  double toDouble() const;

  // Standard text form: plain digits with the point where the scale puts it ("0.10", "100"),
  // scientific "1.23E+5" form only for a negative scale or very small values.
  std::string toString() const;

  // -1, 0 or 1 comparing the numeric values (1.0 and 1.00 compare as 0).
  int compareTo(const Decimal& other) const;

  constexpr bool operator==(const Decimal& other) const = default;
  std::int32_t hashCode() const;

 private:
  std::int64_t unscaled_ = 0;
  std::int32_t scale_ = 0;
};

std::ostream& operator<<(std::ostream& out, const Decimal& value);

}  // namespace folivex::zef::lang
