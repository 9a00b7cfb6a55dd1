/*
 * Exercises PagesRange as a parser, a printer and a mutable set of page numbers. Parsing through
 * valueOf takes the highest page, which closes open runs and bounds the input; the stored form
 * read by CONVERTER has no page count and is limited by size instead. Text produced by toString
 * must parse back to an equal range.
 */
#include <gtest/gtest.h>

#include <climits>

#include "data/PagesRange.h"

namespace folivex::data {
namespace {

struct ParseCase {
  const char* text;
  std::set<std::int32_t> pages;
};

class PagesRangeParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(PagesRangeParseTest, ReadsPagesAgainstMaxPage10) {
  EXPECT_EQ(PagesRange::valueOf(GetParam().text, 10).getPages(), GetParam().pages) << GetParam().text;
}

// An open side runs to page 1 or to the maximum: "-4" gives 1 to 4 and "8-" gives 8 to 10. With
// several dashes the last number sets the end, so "2-4-9" gives 2 to 9 and the 4 has no effect.
INSTANTIATE_TEST_SUITE_P(
    Grammar, PagesRangeParseTest,
    ::testing::Values(ParseCase{"", {}}, ParseCase{"   ", {}}, ParseCase{",", {}}, ParseCase{"\t \n", {}},
                      // White space beyond ASCII: ideographic and em spaces, line separator.
                      ParseCase{"\u3000 \u2003\u2028", {}},
                      ParseCase{" 1 - 3 , 7 ", {1, 2, 3, 7}}, ParseCase{"-4", {1, 2, 3, 4}},
                      ParseCase{"8-", {8, 9, 10}}, ParseCase{"10", {10}}, ParseCase{"1,3,", {1, 3}},
                      ParseCase{"1-3-2", {1, 2}}, ParseCase{"2-4-9", {2, 3, 4, 5, 6, 7, 8, 9}},
                      ParseCase{"-3-6", {3, 4, 5, 6}}, ParseCase{"1-5,3,4-6", {1, 2, 3, 4, 5, 6}},
                      ParseCase{"+2", {2}}, ParseCase{"7,1", {1, 7}}));

class PagesRangeRejectTest : public ::testing::TestWithParam<const char*> {};

// Spaces must survive into the message, as in " 5 - 3 ", so the text may not be trimmed before it
// is quoted.
TEST_P(PagesRangeRejectTest, QuotesTheTextAsTyped) {
  try {
    PagesRange::valueOf(GetParam(), 10);
    FAIL() << "accepted " << GetParam();
  } catch (const PagesRangeError& e) {
    EXPECT_EQ(e.what(), "Incorrect pages range expression '" + std::string(GetParam()) + "'!");
  }
}

// One trailing comma is accepted elsewhere, but an empty part before another part is not. An
// ideographic space is allowed in a blank text yet not after a digit, and a no-break space does
// not count as blank.
INSTANTIATE_TEST_SUITE_P(Grammar, PagesRangeRejectTest,
                         ::testing::Values("-", "5-3", "0", "11", "9-11", "1,,3", ",3", "a", "1.5", "1\t2", " 5 - 3 ",
                                           "99999999999", "+-3", "--", "3,-",
                                           "1\u3000", "\u00A0"));

// The outer message quotes the input, while the cause names the valid interval.
TEST(PagesRangeTest, BoundsFailureIsTheCause) {
  try {
    PagesRange::valueOf("9-11", 10);
    FAIL();
  } catch (const PagesRangeError& e) {
    EXPECT_EQ(e.cause(), "Pages range is invalid or out of bounds [1, 10]!");
  }
}

TEST(PagesRangeTest, CompactTextForm) {
  EXPECT_EQ(PagesRange({1, 2, 3, 7}).toString(), "1-3,7");
  EXPECT_EQ(PagesRange({4, 5}).toString(), "4-5");
  EXPECT_EQ(PagesRange({2, 4, 6}).toString(), "2,4,6");
  EXPECT_EQ(PagesRange().toString(), "");
  // The page after INT_MAX does not fit a signed 32-bit value, so detecting the end of this run
  // must not depend on computing it.
  EXPECT_EQ(PagesRange({INT_MAX - 1, INT_MAX}).toString(), "2147483646-2147483647");
}

TEST(PagesRangeTest, TextFormReadsBack) {
  for (const auto& pages : std::vector<std::set<std::int32_t>>{{}, {1}, {1, 2, 3, 7}, {2, 4, 6}, {5, 6, 7, 9, 10}}) {
    PagesRange range(pages);
    EXPECT_EQ(PagesRange::valueOf(range.toString(), 10), range) << range.toString();
  }
}

TEST(PagesRangeTest, PageChecksAndSetOperations) {
  EXPECT_THROW(PagesRange(0), std::invalid_argument);
  EXPECT_EQ(PagesRange(1).getPages(), (std::set<std::int32_t>{1}));
  EXPECT_THROW(PagesRange(std::set<std::int32_t>{0, 1}), std::invalid_argument);
  // The set is spelled out because a bare number means a page count, not a single page.
  PagesRange range(std::set<std::int32_t>{3});
  EXPECT_FALSE(range.addPage(3));
  EXPECT_FALSE(range.removePage(4));
  EXPECT_TRUE(range.addPage(4));
  EXPECT_TRUE(range.removePage(3));
  EXPECT_THROW(range.containsPage(0), std::invalid_argument);
  EXPECT_THROW(range.addPage(-1), std::invalid_argument);
  // Only page 4 is left after the changes above.
  EXPECT_EQ(range.hashCode(), 4);
}

TEST(PagesRangeTest, StoredTextsReadWithoutPageCountButBounded) {
  // Both ends count: 40 - 12 + 1 = 29.
  EXPECT_EQ(PagesRange::CONVERTER.fromString("12-40").getPages().size(), 29u);
  EXPECT_TRUE(PagesRange::CONVERTER.fromString("").getPages().empty());
  // A hand-edited run this long would build billions of pages.
  EXPECT_THROW(PagesRange::CONVERTER.fromString("1-2147483647"), PagesRangeError);
  // A run of 100000 pages is still accepted, so the size limit must not fall below it.
  EXPECT_EQ(PagesRange::CONVERTER.fromString("1-100000").getPages().size(), 100000u);
}

}  // namespace
}  // namespace folivex::data
