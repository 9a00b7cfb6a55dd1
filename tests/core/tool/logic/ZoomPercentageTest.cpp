/*
 * Pins the zoom arithmetic on fixed values: stepping in and out, turning a page scale into a
 * percentage, and reading, clamping and printing the text of the zoom field. Typed text goes
 * through parse and then clamp, while format and menuText turn a stored value back into text.
 * Decimal equality depends on the scale as well as the value, so 100 and 100.00 are different
 * results here, and many expectations rest on that.
 */
#include "tool/logic/ZoomPercentage.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace folivex::tool {
namespace {

using zef::lang::Decimal;

// Applies a step repeatedly and records each result as text, so a whole series can be compared at
// once. A step that no longer changes the value ends the series.
std::vector<std::string> chain(Decimal start, Decimal (*step)(const Decimal&)) {
  std::vector<std::string> texts;
  Decimal z = start;
  // The bound keeps a step that never settles from looping for ever; such a series has 12 entries
  // and fails the comparison.
  for (int i = 0; i < 12; ++i) {
    Decimal next = step(z);
    // Recorded before the equality check, so the value at the limit appears twice: once when it is
    // reached and once when it repeats.
    texts.push_back(next.toString());
    if (next == z) break;
    z = next;
  }
  return texts;
}

TEST(ZoomPercentageTest, ZoomInFromHundredStopsAtThousand) {
  // Each step multiplies by 4/3 and rounds to two decimals: 133.33 gives 177.77, and 177.77 gives
  // 237.03. From 998.84 the result would be about 1331.79, so the limit 1000 takes over, without
  // decimals.
  EXPECT_EQ(chain(Decimal(100, 0), &ZoomPercentage::zoomIn),
            (std::vector<std::string>{"133.33", "177.77", "237.03", "316.04", "421.39", "561.85", "749.13", "998.84",
                                      "1000", "1000"}));
}

TEST(ZoomPercentageTest, ZoomOutFromHundredStopsAtTen) {
  // Each step takes three quarters of the rounded value before it: 56.25 gives 42.1875, stored as
  // 42.19. From 10.01 the result would be about 7.51, so the lower limit 10 applies.
  EXPECT_EQ(chain(Decimal(100, 0), &ZoomPercentage::zoomOut),
            (std::vector<std::string>{"75.00", "56.25", "42.19", "31.64", "23.73", "17.80", "13.35", "10.01", "10",
                                      "10"}));
}

TEST(ZoomPercentageTest, StepBackKeepsTheScaleOfTheStep) {
  // Out from 133.33 gives 100.00, which is not the menu item's "100%".
  Decimal back = ZoomPercentage::zoomOut(Decimal::parse("133.33"));
  // 133.33 × 0.75 is 99.9975, which rounds to 100.00 with scale 2.
  EXPECT_EQ(back, Decimal::parse("100.00"));
  EXPECT_NE(back, Decimal(100, 0));
  // The menu text keeps the decimals of the scale, unlike format, which would drop the zeros.
  EXPECT_EQ(ZoomPercentage::menuText(back), "100.00%");
  EXPECT_EQ(ZoomPercentage::menuText(Decimal(25, 0)), "25%");
}

TEST(ZoomPercentageTest, ScaleBecomesTwoDecimalsHalfUp) {
  EXPECT_EQ(ZoomPercentage::toZoomPercentage(1.0), Decimal::parse("100.00"));
  // The divisor must be a floating-point number: 96 / 72 in integers would be 1 and give 100.00.
  EXPECT_EQ(ZoomPercentage::toZoomPercentage(96 / 72.0), Decimal::parse("133.33"));
  // 0.421875 × 100 is exactly 42.1875: the tie rounds up.
  EXPECT_EQ(ZoomPercentage::toZoomPercentage(0.421875), Decimal::parse("42.19"));
  EXPECT_THROW(ZoomPercentage::toZoomPercentage(std::numeric_limits<double>::infinity()), std::invalid_argument);
}

// One typed text with the two stages it passes through. The applied text is not read when nothing
// could be parsed, so those cases leave it empty.
struct TypedCase {
  const char* text;
  std::optional<const char*> parsed;   // nullopt: nothing numeric, the field is restored
  const char* applied;                  // after clamping, when parsed
};

class TypedZoomTest : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedZoomTest, LongestNumericPrefixTruncatedThenClamped) {
  const TypedCase& c = GetParam();
  std::optional<Decimal> parsed = ZoomPercentage::parse(c.text);
  if (!c.parsed) {
    // The streamed text is evaluated only when the expectation fails, which is when parsed holds a
    // value, so the dereference is valid.
    EXPECT_FALSE(parsed) << parsed->toString();
    return;
  }
  ASSERT_TRUE(parsed);
  // Both sides must have scale 0 as well as the same value: "62.50" has to become 62, not 62.00,
  // and "1E3" has to become 1000, not 1E+3.
  EXPECT_EQ(*parsed, Decimal::parse(*c.parsed));
  EXPECT_EQ(ZoomPercentage::clamp(*parsed), Decimal::parse(c.applied));
}

// Truncation comes first: ".9" becomes 0 and is then raised to 10. An unfinished exponent is left
// out, so "7E" reads as 7. The 23-digit number is cut to 10^15 by parse, before clamp brings it
// down to 1000. A leading blank or plus sign makes the text unreadable, while a leading minus is
// accepted and ends at the lower limit.
INSTANTIATE_TEST_SUITE_P(Texts, TypedZoomTest,
                         ::testing::Values(TypedCase{"150.9", "150", "150"}, TypedCase{"5", "5", "10"},
                                           TypedCase{"2500", "2500", "1000"}, TypedCase{"12abc", "12", "12"},
                                           TypedCase{"25%", "25", "25"}, TypedCase{"62.50", "62", "62"},
                                           TypedCase{"-40", "-40", "10"}, TypedCase{".9", "0", "10"},
                                           TypedCase{"1E3", "1000", "1000"}, TypedCase{"7E", "7", "10"},
                                           TypedCase{"99999999999999999999999", "1000000000000000", "1000"},
                                           TypedCase{"abc", std::nullopt, ""}, TypedCase{"", std::nullopt, ""},
                                           TypedCase{".", std::nullopt, ""}, TypedCase{" 50", std::nullopt, ""},
                                           TypedCase{"+50", std::nullopt, ""}, TypedCase{"1,5", "1", "10"},
                                           TypedCase{"1,000", "1", "10"}));

// The zoom field's check reads the same number as its commit, before truncation.
TEST(ZoomPercentageTest, LeadingNumberIsTheLongestNumericPrefix) {
  // Fractions survive here, so "12.5%" gives 12.5 where parse would give 12. Zero and negative
  // numbers are returned as they are, without clamping; an empty optional means that no digit was
  // found at the start.
  const std::pair<std::string, std::optional<double>> numbers[] = {
      {"25", 25},  {"12abc", 12}, {"12.5%", 12.5}, {"1,5", 1},      {"1,000", 1}, {"0", 0},
      {"-5", -5},  {".5", 0.5},   {"5.", 5},       {"1E3", 1000},   {"abc", std::nullopt},
      {"", std::nullopt}, {"-", std::nullopt}, {",5", std::nullopt}};
  for (const auto& [text, number] : numbers) EXPECT_EQ(ZoomPercentage::leadingNumber(text), number) << text;
}

TEST(ZoomPercentageTest, TruncatedTypedValueDiffersFromTheStoredFit) {
  // Leaving the field under Fit Page (62.50 shown as 62.5) applies 62; leaving it at 100.00
  // (shown as 100) applies 100 again, since the scales differ.
  EXPECT_NE(*ZoomPercentage::parse(ZoomPercentage::format(Decimal::parse("62.50"))), Decimal::parse("62.50"));
  EXPECT_NE(*ZoomPercentage::parse(ZoomPercentage::format(Decimal::parse("100.00"))), Decimal::parse("100.00"));
  // A whole number of scale 0 is the form that comes back unchanged from format and parse.
  EXPECT_EQ(*ZoomPercentage::parse(ZoomPercentage::format(Decimal(100, 0))), Decimal(100, 0));
}

TEST(ZoomPercentageTest, FieldTextHasAtMostTwoDecimalsAndNoTrailingZeros) {
  EXPECT_EQ(ZoomPercentage::format(Decimal::parse("133.33")), "133.33");
  EXPECT_EQ(ZoomPercentage::format(Decimal::parse("100.00")), "100");
  EXPECT_EQ(ZoomPercentage::format(Decimal::parse("62.50")), "62.5");
  EXPECT_EQ(ZoomPercentage::format(Decimal(1000, 0)), "1000");
  // More decimals (a hand-edited configuration) round half-even, as a decimal format does.
  EXPECT_EQ(ZoomPercentage::format(Decimal::parse("12.345")), "12.34");
  // Together with the case above this shows the tie rule: 12.345 goes down to the even digit 4,
  // 12.355 goes up to the even digit 6. Half-up would give 12.35 for the first.
  EXPECT_EQ(ZoomPercentage::format(Decimal::parse("12.355")), "12.36");
  // A negative scale is written out in plain digits, whereas toString would keep the exponent.
  EXPECT_EQ(ZoomPercentage::format(Decimal::parse("1E+3")), "1000");
}

}  // namespace
}  // namespace folivex::tool
