/*
 * Pins the text form of floating-point numbers to the Java style, and their reading, equality and
 * hash with it. Printing yields the digits that identify the value, and parsing has to restore the
 * same value from them. Parsing returns an empty optional for malformed text, while numbers out of
 * range become infinity or zero.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "zef/lang/JavaNumbers.h"

namespace folivex::zef::lang {
namespace {

struct FloatTextCase {
  float value;
  const char* text;
};

// Found by the test framework through its name and argument types; a failing case is then shown by
// its expected text.
void PrintTo(const FloatTextCase& c, std::ostream* out) { *out << c.text; }

class FloatTextTest : public ::testing::TestWithParam<FloatTextCase> {};

TEST_P(FloatTextTest, PrintsLikeTheStoredFiles) { EXPECT_EQ(floatToString(GetParam().value), GetParam().text); }

// Plain notation covers magnitudes from 0.001 up to but not including 10^7: 9999999.0 stays plain
// and the next float, 1.0E7, gets an exponent; 0.001 stays plain while 9.999999E-4 does not. At
// least one digit follows the point, and negative zero keeps its sign.
INSTANTIATE_TEST_SUITE_P(Values, FloatTextTest,
                         ::testing::Values(FloatTextCase{60.0f, "60.0"}, FloatTextCase{0.1f, "0.1"},
                                           FloatTextCase{-3.5f, "-3.5"}, FloatTextCase{1.0e7f, "1.0E7"},
                                           FloatTextCase{1.25e-4f, "1.25E-4"}, FloatTextCase{0.001f, "0.001"},
                                           FloatTextCase{9999999.0f, "9999999.0"}, FloatTextCase{0.0f, "0.0"},
                                           FloatTextCase{-0.0f, "-0.0"}, FloatTextCase{NAN, "NaN"},
                                           FloatTextCase{INFINITY, "Infinity"}, FloatTextCase{123456.7f, "123456.7"},
                                           FloatTextCase{1.0e-5f, "1.0E-5"}, FloatTextCase{100.0f, "100.0"},
                                           FloatTextCase{0.3f, "0.3"}, FloatTextCase{9.999999e-4f, "9.999999E-4"},
                                           FloatTextCase{1.17549435e-38f, "1.1754944E-38"},
                                           FloatTextCase{3.4028235e38f, "3.4028235E38"},
                                           // Subnormals so coarse that one digit would not be the nearest.
                                           FloatTextCase{1.4e-45f, "1.4E-45"}, FloatTextCase{-2.8e-45f, "-2.8E-45"},
                                           FloatTextCase{9.8e-45f, "9.8E-45"}, FloatTextCase{1.5e-44f, "1.5E-44"}));

TEST(DoubleTextTest, PrintsShortestRoundTrip) {
  EXPECT_EQ(doubleToString(0.1), "0.1");
  EXPECT_EQ(doubleToString(1.0e7), "1.0E7");
  EXPECT_EQ(doubleToString(612.0), "612.0");
  EXPECT_EQ(doubleToString(std::numeric_limits<double>::quiet_NaN()), "NaN");
  EXPECT_EQ(doubleToString(1.0e23), "1.0E23");
  EXPECT_EQ(doubleToString(std::numeric_limits<double>::max()), "1.7976931348623157E308");
  // The same rule as for the float subnormals: 5E-324 would read back as this value, but with two
  // digits 4.9E-324 is nearer to it.
  EXPECT_EQ(doubleToString(std::numeric_limits<double>::denorm_min()), "4.9E-324");
  EXPECT_EQ(doubleToString(0.001), "0.001");
  // Close below 0.001, so the notation switches at the same place as for float.
  EXPECT_EQ(doubleToString(9.999999999999998e-4), "9.999999999999998E-4");
}

TEST(FloatEqualityTest, NaNIsOneValueAndZerosDiffer) {
  // The reverse of the operator ==, under which NaN differs from itself and the two zeros are
  // equal.
  EXPECT_TRUE(floatEquals(NAN, -NAN));
  EXPECT_FALSE(floatEquals(0.0f, -0.0f));
  // Any NaN payload hashes to the one standard bit pattern, as values that count as equal must
  // share a hash.
  EXPECT_EQ(floatHash(std::nanf("3")), 0x7fc00000);
  EXPECT_TRUE(doubleEquals(NAN, std::nan("1")));
  EXPECT_FALSE(doubleEquals(0.0, -0.0));
}

}  // namespace
}  // namespace folivex::zef::lang

namespace folivex::zef::lang {
namespace {

// Covers both directions together: the texts come from the printing functions, so a change in
// their format shows up here too.
TEST(JavaNumberParseTest, ReadsTheStoredTextsBack) {
  for (float value : {60.0f, 0.1f, -3.5f, 1.0e7f, 1.25e-4f, 123456.7f, 3.4028235e38f, 1.4e-45f}) {
    EXPECT_EQ(parseFloat(floatToString(value)), value) << floatToString(value);
  }
  for (double value : {0.1, 612.0, 1.0e7, 2.2250738585072014e-308, 1.7976931348623157e308}) {
    EXPECT_EQ(parseDouble(doubleToString(value)), value) << doubleToString(value);
  }
  EXPECT_TRUE(std::isnan(*parseFloat("NaN")));
  EXPECT_EQ(parseFloat("-Infinity"), -INFINITY);
  // Surrounding white space and a type suffix are accepted.
  EXPECT_EQ(parseFloat(" 2.5f\n"), 2.5f);
  // Too large for a float, yet well-formed, so the result is a value and not an empty optional.
  EXPECT_EQ(parseFloat("1e99"), INFINITY);
  EXPECT_EQ(parseDouble("1e-999"), 0.0);
  // Out of range without an exponent, or with one that does not tell the direction.
  EXPECT_EQ(parseFloat("0." + std::string(60, '0') + "1"), 0.0f);
  EXPECT_EQ(parseFloat("-0." + std::string(60, '0') + "1"), -0.0f);
  // The exponent is negative, but the number is still 10^55 and overflows; the digits and the
  // exponent have to be weighed together.
  EXPECT_EQ(parseFloat("1" + std::string(60, '0') + "e-5"), INFINITY);
  EXPECT_EQ(parseFloat("1" + std::string(60, '0')), INFINITY);
  // This is 10^-49, far below half of the smallest float.
  EXPECT_EQ(parseFloat("0.0001e-45"), 0.0f);
  // The smallest float is about 1.4e-45. 8e-46 is more than half of it and rounds up to it instead
  // of down to zero.
  EXPECT_EQ(parseFloat("8e-46"), 1.4e-45f);
  EXPECT_EQ(parseDouble("1e+999"), INFINITY);
  // Hexadecimal notation, a decimal comma, an incomplete exponent and the lower-case "nan" are no
  // numbers here; only the exact spelling "NaN" is read.
  for (const char* bad : {"", "abc", "1,5", "0x1p3", "1e", ".", "--1", "1.0.0", "nan"}) {
    EXPECT_FALSE(parseFloat(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace folivex::zef::lang
