/*
 * Runs tables of typed texts through the three field checks and prints the text of a case that
 * fails.
 */
#include "tool/logic/FieldTexts.h"

#include <gtest/gtest.h>

#include <string>

namespace folivex::tool {
namespace {

struct TextCase {
  std::string text;
  bool valid;
};

// With 12 pages, 12 passes and 13 fails. A plus sign is accepted, a leading space is not, and the
// twenty-digit number must give false rather than overflow.
TEST(FieldTextsTest, PageNumberIsADecimalIntegerWithinThePages) {
  const TextCase cases[] = {{"12", true},  {"1", true},   {"+3", true}, {"0", false},  {"13", false},
                            {"1.5", false}, {"abc", false}, {"", false}, {"-1", false}, {"99999999999999999999", false},
                            {" 3", false}};
  for (const auto& c : cases) EXPECT_EQ(FieldTexts::isPageNumber(c.text, 12), c.valid) << c.text;
}

// Reading stops at the first character that cannot continue the number, a comma included: "1,5"
// counts as 1 and passes, "0,5" counts as 0 and fails.
TEST(FieldTextsTest, ZoomPercentageIsALeadingNumberAboveZero) {
  const TextCase cases[] = {{"25", true},   {"12abc", true}, {"0.5", true},  {"1,5", true}, {"0", false},
                            {"0,5", false}, {"-5", false},   {"abc", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(FieldTexts::isZoomPercentage(c.text), c.valid) << c.text;
}

TEST(FieldTextsTest, PagesRangeIsEmptyOrWithinThePages) {
  const TextCase cases[] = {{"", true}, {"1-3,7", true}, {"12", true}, {"1-13", false}, {"x", false}, {"0", false}};
  for (const auto& c : cases) EXPECT_EQ(FieldTexts::isPagesRange(c.text, 12), c.valid) << c.text;
}

}  // namespace
}  // namespace folivex::tool
