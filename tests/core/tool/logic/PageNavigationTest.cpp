/*
 * Pins down that page numbers are clamped to 1..page count, which texts parse as a page number,
 * and how a pane gets its title and side.
 */
#include "tool/logic/PageNavigation.h"

#include <gtest/gtest.h>

namespace folivex::tool {
namespace {

TEST(PageNavigationTest, PageIsKeptWithinTheDocument) {
  EXPECT_EQ(PageNavigation::clamp(0, 12), 1);
  EXPECT_EQ(PageNavigation::clamp(999, 12), 12);
  EXPECT_EQ(PageNavigation::clamp(7, 12), 7);
  EXPECT_EQ(PageNavigation::clamp(2, 1), 1);
}

TEST(PageNavigationTest, PageNumberTextIsADecimalInteger) {
  EXPECT_EQ(PageNavigation::parse("12"), 12);
  EXPECT_EQ(PageNavigation::parse("-3"), -3);
  EXPECT_EQ(PageNavigation::parse("+4"), 4);
  // Blanks, trailing letters, fractions and double signs yield nullopt, and so do eleven digits,
  // which overflow a 32-bit integer.
  for (const char* bad : {"", "abc", "12a", " 12", "1.5", "+-4", "99999999999"}) {
    EXPECT_EQ(PageNavigation::parse(bad), std::nullopt) << bad;
  }
}

TEST(PageNavigationTest, PaneTitleAndSide) {
  EXPECT_EQ(PageNavigation::paneTitle("Page #", 12), "Page #12");
  // A number already in the title is replaced, so "Page #3" with 4 does not become "Page #34".
  EXPECT_EQ(PageNavigation::paneTitle("Page #3", 4), "Page #4");
  EXPECT_TRUE(PageNavigation::isFrontPage(7));
  EXPECT_FALSE(PageNavigation::isFrontPage(8));
}

}  // namespace
}  // namespace folivex::tool
