#include "zef/lang/JavaNumbers.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace folivex::zef::lang {

namespace {

constexpr std::uint32_t kCanonicalFloatNaN = 0x7fc00000u;
constexpr std::uint64_t kCanonicalDoubleNaN = 0x7ff8000000000000ull;

std::uint32_t floatBits(float value) {
  return std::isnan(value) ? kCanonicalFloatNaN : std::bit_cast<std::uint32_t>(value);
}

std::uint64_t doubleBits(double value) {
  return std::isnan(value) ? kCanonicalDoubleNaN : std::bit_cast<std::uint64_t>(value);
}

// Shortest round-trip digits of a finite value, then laid out as Java's toString does.
template <typename T>
std::string javaText(T value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";

  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string sci(buffer, result.ptr);
  // sci looks like "-1.2345e+03": split into sign, digits and exponent.
  bool negative = sci[0] == '-';
  std::size_t start = negative ? 1 : 0;
  std::size_t ePos = sci.find('e');
  std::string mantissa = sci.substr(start, ePos - start);
  int exponent = std::atoi(sci.c_str() + ePos + 1);
  std::string digits;
  for (char c : mantissa) {
    if (c != '.') digits += c;
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = negative ? "-" : "";
  T magnitude = std::fabs(value);
  if (magnitude >= static_cast<T>(1e-3) && magnitude < static_cast<T>(1e7)) {
    if (exponent >= 0) {
      std::string intPart = digits.substr(0, std::min<std::size_t>(digits.size(), exponent + 1));
      while (static_cast<int>(intPart.size()) < exponent + 1) intPart += '0';
      std::string fracPart = digits.size() > static_cast<std::size_t>(exponent + 1) ? digits.substr(exponent + 1) : "0";
      out += intPart + "." + fracPart;
    } else {
      out += "0." + std::string(-exponent - 1, '0') + digits;
    }
  } else {
    out += digits.substr(0, 1) + "." + (digits.size() > 1 ? digits.substr(1) : "0") + "E" + std::to_string(exponent);
  }
  return out;
}

}  // namespace

bool floatEquals(float a, float b) { return floatBits(a) == floatBits(b); }

bool doubleEquals(double a, double b) { return doubleBits(a) == doubleBits(b); }

std::int32_t floatHash(float value) { return static_cast<std::int32_t>(floatBits(value)); }

std::int32_t doubleHash(double value) {
  std::uint64_t bits = doubleBits(value);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits ^ (bits >> 32)));
}

std::string floatToString(float value) { return javaText(value); }

std::string doubleToString(double value) { return javaText(value); }

}  // namespace folivex::zef::lang
