#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace folivex::zef::lang {

// Float and double values compared, hashed and printed the way the stored files and
// record text forms expect: NaN equals NaN, -0.0 differs from 0.0, and the text form is
// the shortest decimal that reads back to the same value, with at least one fractional
// digit ("72.0"), switching to "1.0E7" notation outside [1e-3, 1e7).
bool floatEquals(float a, float b);
bool doubleEquals(double a, double b);
std::int32_t floatHash(float value);
std::int32_t doubleHash(double value);
std::string floatToString(float value);
// Math.min and Math.max: NaN wins, and -0.0 counts as below 0.0.
float javaMin(float a, float b);
float javaMax(float a, float b);
std::string doubleToString(double value);

// Reads the decimal text of a float or double as the stored files hold it: surrounding
// blanks and control characters ignored, an optional sign, "NaN", "Infinity", or digits
// with an optional fraction and exponent and an optional f/F/d/D suffix. The value is the
// nearest one (correct rounding). Anything else, including hexadecimal forms, is nullopt.
std::optional<float> parseFloat(std::string_view text);
// The one integer grammar of the stored files, the renderer messages and page ranges: an optional
// single sign ("+" or "-") and decimal digits, within 32 bits. "+-3", "++3", " 3" and "" are none.
std::optional<std::int32_t> parseInt(std::string_view text);
std::optional<double> parseDouble(std::string_view text);

}  // namespace folivex::zef::lang
