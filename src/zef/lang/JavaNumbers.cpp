#include "zef/lang/JavaNumbers.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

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

template <typename T>
std::optional<T> parseJava(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text == "NaN") return std::numeric_limits<T>::quiet_NaN();
  if (text == "Infinity") return negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
  if (!text.empty() && std::string_view("fFdD").find(text.back()) != std::string_view::npos) text.remove_suffix(1);
  // digits [. digits] [e [sign] digits], at least one digit in the mantissa.
  std::size_t i = 0;
  std::size_t mantissaDigits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++mantissaDigits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++mantissaDigits;
  }
  if (mantissaDigits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t expDigits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++expDigits;
    if (expDigits == 0) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  // from_chars takes no '+' in the exponent sign position either way, and reports range
  // errors for overflow and underflow where Java gives infinity and zero.
  std::string digits(text);
  T value{};
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec == std::errc::result_out_of_range) {
    // Java gives infinity on overflow and zero on underflow; a negative exponent tells which.
    std::size_t e = digits.find_first_of("eE");
    bool tiny = e != std::string::npos && e + 1 < digits.size() && digits[e + 1] == '-';
    value = tiny ? T(0) : std::numeric_limits<T>::infinity();
  } else if (ec != std::errc() || ptr != digits.data() + digits.size()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

}  // namespace

std::optional<float> parseFloat(std::string_view text) { return parseJava<float>(text); }

std::optional<double> parseDouble(std::string_view text) { return parseJava<double>(text); }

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
