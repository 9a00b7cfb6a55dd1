/*
 * Checks a decimal number kept as an integer and a scale, its value being the integer divided by
 * ten to the power of the scale. Parsing keeps the written digits, equality compares both parts,
 * and compareTo looks only at the value. Conversion from float rounds the exact binary value half
 * up.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "zef/lang/Decimal.h"

namespace folivex::zef::lang {
namespace {

struct DecimalTextCase {
  const char* text;
  std::int64_t unscaled;
  std::int32_t scale;
  const char* standard;
};

class DecimalTextTest : public ::testing::TestWithParam<DecimalTextCase> {};

TEST_P(DecimalTextTest, KeepsDigitsAndScale) {
  Decimal d = Decimal::parse(GetParam().text);
  EXPECT_EQ(d.unscaled(), GetParam().unscaled);
  EXPECT_EQ(d.scale(), GetParam().scale);
  EXPECT_EQ(d.toString(), GetParam().standard);
  // Reading the printed text back must restore the scale too, as this equality includes it.
  EXPECT_EQ(Decimal::parse(d.toString()), d);
}

// In "12.5e-1" the digits are 125; one decimal and the exponent -1 add up to scale 2, giving 1.25.
// A positive exponent makes the scale negative. The value 1 with scale 6 prints in plain digits,
// with scale 7 as "1E-7".
INSTANTIATE_TEST_SUITE_P(
    Texts, DecimalTextTest,
    ::testing::Values(DecimalTextCase{"0.10", 10, 2, "0.10"}, DecimalTextCase{"0.1", 1, 1, "0.1"},
                      DecimalTextCase{"100", 100, 0, "100"}, DecimalTextCase{"-3.57", -357, 2, "-3.57"},
                      DecimalTextCase{"+5.60", 560, 2, "5.60"}, DecimalTextCase{"1E+3", 1, -3, "1E+3"},
                      DecimalTextCase{"12.5e-1", 125, 2, "1.25"}, DecimalTextCase{".5", 5, 1, "0.5"},
                      DecimalTextCase{"0.0000001", 1, 7, "1E-7"}, DecimalTextCase{"0.000001", 1, 6, "0.000001"},
                      DecimalTextCase{"123.", 123, 0, "123"}));

TEST(DecimalTest, RejectsWhatIsNoDecimal) {
  // The 20-digit number exceeds the 64-bit integer, and the last exponent exceeds the 32-bit
  // scale; both fail rather than wrap around.
  for (const char* text : {"", "-", ".", "1.2.3", "1e", "abc", " 1", "1 ", "99999999999999999999", "1e99999999999"}) {
    EXPECT_THROW(Decimal::parse(text), std::invalid_argument) << text;
  }
}

TEST(DecimalTest, EqualityNeedsTheSameScaleWhileCompareLooksAtTheValue) {
  EXPECT_NE(Decimal::parse("0.1"), Decimal::parse("0.10"));
  EXPECT_EQ(Decimal::parse("0.1").compareTo(Decimal::parse("0.10")), 0);
  EXPECT_LT(Decimal::parse("0.09").compareTo(Decimal::parse("0.1")), 0);
  EXPECT_GT(Decimal::parse("2").compareTo(Decimal::parse("-3.5")), 0);
  // Bringing 1E+30 to scale 0 would not fit into 64 bits, yet the order must still be right.
  EXPECT_GT(Decimal::parse("1E+30").compareTo(Decimal::parse("9223372036854775807")), 0);
  EXPECT_DOUBLE_EQ(Decimal::parse("3.57").toDouble(), 3.57);
  EXPECT_DOUBLE_EQ(Decimal::parse("1E+3").toDouble(), 1000.0);
}

TEST(DecimalTest, RoundsFloatsHalfUpFromTheirBinaryValue) {
  // 0.125 is exact in binary, so this is a true tie. The negative case shows that ties move away
  // from zero.
  EXPECT_EQ(Decimal::fromFloatHalfUp(0.125f, 2).toString(), "0.13");
  EXPECT_EQ(Decimal::fromFloatHalfUp(-0.125f, 2).toString(), "-0.13");
  // 0.015f is slightly below 0.015 in binary.
  EXPECT_EQ(Decimal::fromFloatHalfUp(0.015f, 2).toString(), "0.01");
  EXPECT_EQ(Decimal::fromFloatHalfUp(2.5f, 0).toString(), "3");
  EXPECT_THROW(Decimal::fromFloatHalfUp(NAN, 2), std::invalid_argument);
  EXPECT_THROW(Decimal::fromFloatHalfUp(1e30f, 2), std::invalid_argument);
}

}  // namespace
}  // namespace folivex::zef::lang
