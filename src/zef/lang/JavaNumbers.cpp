#include "zef/lang/JavaNumbers.h"

#include <cstdint>

#include <bit>
#include <charconv>
#include <cmath>
#include <algorithm>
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

// The significant digits (trailing zeros dropped) and decimal exponent of a finite, non-zero
// value's magnitude: the shortest that reads back, or rounded to precision digits after
// the first one.
template <typename T>
void scientificDigits(T value, std::optional<int> precision, std::string& digits, int& exponent) {
  char buffer[64];
  const T magnitude = std::fabs(value);
  auto result = precision ? std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific,
                                          *precision)
                          : std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
  // The text looks like "1.2345e+03".
  const std::string_view sci(buffer, result.ptr);
  const std::size_t ePos = sci.find('e');
  exponent = std::atoi(std::string(sci.substr(ePos + 1)).c_str());
  digits.clear();
  for (char c : sci.substr(0, ePos)) {
    if (c != '.') digits += c;
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

// Shortest round-trip digits of a finite value, then laid out as Java's toString does.
template <typename T>
std::string javaText(T value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";

  std::string digits;
  int exponent = 0;
  scientificDigits(value, std::nullopt, digits, exponent);
  // A single digit is too coarse where the spacing of values is wide (the smallest
  // subnormals): the two-digit decimal nearest to the value wins when it reads back to the
  // same value, so the smallest float prints as 1.4E-45, not 1.0E-45.
  if (digits.size() == 1) {
    std::string twoDigits;
    int twoExponent = 0;
    scientificDigits(value, 1, twoDigits, twoExponent);
    std::string text = twoDigits + "e" + std::to_string(twoExponent - static_cast<int>(twoDigits.size()) + 1);
    T back{};
    std::from_chars(text.data(), text.data() + text.size(), back);
    if (back == std::fabs(value)) {
      digits = twoDigits;
      exponent = twoExponent;
    }
  }
  bool negative = std::signbit(value);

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

// The power of ten of the first non-zero digit of a checked decimal text (digits, optional
// fraction, optional exponent); 0 when all digits are zero. Saturates for absurd exponents.
long long decimalMagnitude(std::string_view text) {
  const std::size_t ePos = text.find_first_of("eE");
  const std::string_view mantissa = text.substr(0, ePos);
  long long exponent = 0;
  if (ePos != std::string_view::npos) {
    std::size_t i = ePos + 1;
    const bool negativeExponent = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    for (; i < text.size(); ++i) exponent = std::min(exponent * 10 + (text[i] - '0'), 1'000'000'000'000LL);
    if (negativeExponent) exponent = -exponent;
  }
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::size_t first = mantissa.find_first_of("123456789");
  if (first == std::string_view::npos) return 0;
  const long long position = first < point ? static_cast<long long>(point - first - 1)
                                           : -static_cast<long long>(first - point);
  return position + exponent;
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
    // Java gives infinity on overflow and zero on underflow; the decimal magnitude of the
    // text tells which ("1e-99", but also "0.000...1" and "1000...0e-5").
    value = decimalMagnitude(digits) < 0 ? T(0) : std::numeric_limits<T>::infinity();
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

float javaMin(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) return NAN;
  if (a == 0 && b == 0) return std::signbit(a) ? a : b;
  return a <= b ? a : b;
}

float javaMax(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) return NAN;
  if (a == 0 && b == 0) return std::signbit(a) ? b : a;
  return a >= b ? a : b;
}

std::string floatToString(float value) { return javaText(value); }

std::string doubleToString(double value) { return javaText(value); }

std::optional<std::int32_t> parseInt(std::string_view text) {
  std::string_view digits = text;
  const bool negative = !digits.empty() && digits[0] == '-';
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) digits.remove_prefix(1);
  if (digits.empty() || digits[0] < '0' || digits[0] > '9') return std::nullopt;
  std::int64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > std::int64_t{1} << 31) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

}  // namespace folivex::zef::lang
