#include "engine/AutoFraming.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace folivex::engine {
namespace {

using geom::Rect;
using geom::Size;

using Rects = std::vector<Rect>;

TEST(AutoFramingTest, KeepsOnlyItemsWhollyInsideTheLimit) {
  const Rect limit(10, 10, 100, 100);
  const Rects items{
      {10, 10, 100, 100},  // the limit itself: edges belong to it
      {20, 20, 5, 5},      // inside
      {5, 20, 10, 5},      // straddles the left edge: dropped whole, not clipped
      {105, 105, 10, 10},  // straddles the bottom-right corner
      {110, 50, 0, 5},     // on the right edge from inside
      {NAN, 20, 1, 1},     // damaged coordinates never pass
  };
  EXPECT_EQ(AutoFraming::itemsInside(items, limit), (Rects{{10, 10, 100, 100}, {20, 20, 5, 5}, {110, 50, 0, 5}}));
}

struct GapCase {
  const char* name;
  float contentHeight;
  int linesPerPage;
  double frameMergingLevel;
  float gap;
};

const GapCase kGapCases[] = {
    {"Neutral", 420, 42, 50, 10},
    {"Lowest", 398, 10, 0, 20},        // divisor × 1.99
    {"Highest", 10, 100, 100, 10},     // divisor × 0.01
    // Defaults; the divisor in single precision would give 20.781382.
    {"Defaults", 700, 42, 60, 20.78137969970703f},
    {"NoContent", 0, 42, 60, 0},
    // A huge limit and a level that makes the divisor tiny: beyond float's range is infinity.
    {"BeyondFloatRange", 3e38f, 1, 50 + 100 / 1.98 - 1e-13, INFINITY},
};

class MergeGapTest : public ::testing::TestWithParam<GapCase> {};

TEST_P(MergeGapTest, DividesTheContentHeightInDoublePrecision) {
  const GapCase& c = GetParam();
  EXPECT_EQ(AutoFraming::mergeGap(c.contentHeight, c.linesPerPage, c.frameMergingLevel), c.gap);
}

INSTANTIATE_TEST_SUITE_P(Levels, MergeGapTest, ::testing::ValuesIn(kGapCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AutoFramingTest, ContentHeightIsTheHeightOfTheUnion) {
  EXPECT_EQ(AutoFraming::contentHeight({}), 0);
  EXPECT_EQ(AutoFraming::contentHeight({{0, 30, 10, 10}, {50, 5, 1, 1}, {0, 90, 5, 10}}), 95);
}

struct MergeCase {
  const char* name;
  Rects blocks;
  float gap;
  Rects merged;
};

const MergeCase kMergeCases[] = {
    // Lines 10 apart with a gap of 10: touching after growth is no intersection.
    {"GapExactlyApartStays", {{0, 0, 100, 10}, {0, 20, 100, 10}}, 10, {{0, 0, 100, 10}, {0, 20, 100, 10}}},
    {"JustUnderTheGapMerges", {{0, 0, 100, 10}, {0, 19.5f, 100, 10}}, 10, {{0, 0, 100, 29.5f}}},
    {"ColumnsExactlyAGapApartStay", {{0, 0, 40, 100}, {50, 0, 40, 100}}, 10, {{0, 0, 40, 100}, {50, 0, 40, 100}}},
    // Vertical nearness alone does not merge: both distances must be under the gap.
    {"DiagonalNeighboursStay", {{0, 0, 40, 10}, {60, 15, 40, 10}}, 10, {{0, 0, 40, 10}, {60, 15, 40, 10}}},
    {"OverlapMergesAtGapZero", {{0, 0, 10, 10}, {5, 5, 10, 10}}, 0, {{0, 0, 15, 15}}},
    // A (top) and B (bottom) are far apart until C, drawn last, joins A: the first pass leaves
    // [A+C, B] and only a second pass sees that they are now 1 apart.
    {"SecondPassNeeded", {{0, 0, 100, 10}, {0, 100, 100, 10}, {0, 15, 100, 84}}, 10, {{0, 0, 100, 110}}},
    // The block merged from a later item stays at its earliest member's place.
    {"MergedBlockKeepsItsPlace",
     {{0, 500, 100, 10}, {0, 0, 100, 10}, {0, 505, 100, 10}},
     10,
     {{0, 500, 100, 15}, {0, 0, 100, 10}}},
    // Never sorted: the block drawn first comes first although it lies lower on the page.
    {"ContentOrderNotPosition", {{0, 700, 100, 10}, {0, 100, 100, 10}}, 10, {{0, 700, 100, 10}, {0, 100, 100, 10}}},
    {"NaNGapMergesNothing", {{0, 0, 10, 10}, {5, 5, 10, 10}}, NAN, {{0, 0, 10, 10}, {5, 5, 10, 10}}},
};

class MergeBlocksTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeBlocksTest, MergesUntilAPassChangesNothing) {
  const MergeCase& c = GetParam();
  EXPECT_EQ(AutoFraming::mergeBlocks(c.blocks, c.gap), c.merged);
}

INSTANTIATE_TEST_SUITE_P(Cases, MergeBlocksTest, ::testing::ValuesIn(kMergeCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct FrameCase {
  const char* name;
  Rect block;
  float margin;
  float aspect;
  ProposedFrame frame;
};

const Size kPage(300, 400);
const float kReaderAspect = AutoFraming::displayAspect(3.57f, 4.83f);

const FrameCase kFrameCases[] = {
    {"WidenedByTheMargin", {50, 100, 200, 50}, 8, kReaderAspect, {{42, 92, 216, 66}, false}},
    {"ClippedAtTopLeft", {5, 3, 200, 50}, 8, kReaderAspect, {{0, 0, 213, 61}, false}},
    {"ClippedAtBottomRight", {250, 380, 45, 15}, 8, kReaderAspect, {{242, 372, 58, 28}, false}},
    // May reach beyond the page's content, never beyond the crop page.
    {"WholePage", {0, 0, 300, 400}, 8, kReaderAspect, {{0, 0, 300, 400}, false}},
    // 0.739 / 0.5 = 1.48 > 1.25; 0.739 / 0.75 = 0.99.
    {"TallIsSplit", {50, 0, 200, 400}, 0, kReaderAspect, {{50, 0, 200, 400}, true}},
    {"ScreenShapedIsNot", {0, 0, 300, 400}, 0, kReaderAspect, {{0, 0, 300, 400}, false}},
    // 0.5 / 0.4 = 1.25 is not above the threshold; one point narrower is.
    {"AtTheThreshold", {0, 0, 100, 250}, 0, 0.5f, {{0, 0, 100, 250}, false}},
    {"PastTheThreshold", {0, 0, 99, 250}, 0, 0.5f, {{0, 0, 99, 250}, true}},
    {"FlatIsNotSplit", {0, 10, 100, 0}, 0, kReaderAspect, {{0, 10, 100, 0}, false}},
    {"EmptyIsNotSplit", {0, 10, 0, 0}, 0, kReaderAspect, {{0, 10, 0, 0}, false}},
    // A block on the left edge with no margin is stored at 0.0, never -0.0.
    {"NegativeZeroBecomesZero", {-0.0f, 10, 100, 100}, 0, kReaderAspect, {{0, 10, 100, 100}, false}},
};

class FrameBlockTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameBlockTest, WidensClipsAndSplits) {
  const FrameCase& c = GetParam();
  const ProposedFrame frame = AutoFraming::frameBlock(c.block, c.margin, kPage, c.aspect);
  EXPECT_EQ(frame.bounds, c.frame.bounds);
  EXPECT_EQ(frame.split, c.frame.split);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameBlockTest, ::testing::ValuesIn(kFrameCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AutoFramingTest, DisplayAspectIsNeverAboveOne) {
  EXPECT_EQ(AutoFraming::displayAspect(3.57f, 4.83f), 3.57f / 4.83f);
  EXPECT_EQ(AutoFraming::displayAspect(4.83f, 3.57f), 3.57f / 4.83f);
  EXPECT_EQ(AutoFraming::displayAspect(2, 2), 1);
}

TEST(AutoFramingTest, NoItemInsideTheLimitGivesNoFrames) {
  EXPECT_TRUE(AutoFraming::frames({}, {0, 0, 300, 400}, 42, 60, 7.2f, kPage, kReaderAspect).empty());
  EXPECT_TRUE(AutoFraming::frames({{-5, 0, 20, 20}}, {0, 0, 300, 400}, 42, 60, 7.2f, kPage, kReaderAspect).empty());
}

TEST(AutoFramingTest, TheGapComesFromTheItemsInsideTheLimit) {
  // Three lines 10 apart; inside the limit their content height is 30, so 3 lines at the neutral
  // level give a gap of exactly 10 and they stay apart. The tall item outside the limit must not
  // enter the content height (it would make the gap 100 and merge everything).
  const Rects items{{0, 0, 100, 10}, {0, 20, 100, 10}, {200, 0, 10, 300}};
  const auto frames = AutoFraming::frames(items, {0, 0, 150, 400}, 3, 50, 0, kPage, kReaderAspect);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].bounds, Rect(0, 0, 100, 10));
  EXPECT_EQ(frames[1].bounds, Rect(0, 20, 100, 10));
  // A slightly higher level makes the gap larger than 10: one frame.
  const auto merged = AutoFraming::frames(items, {0, 0, 150, 400}, 3, 51, 0, kPage, kReaderAspect);
  ASSERT_EQ(merged.size(), 1u);
  EXPECT_EQ(merged[0].bounds, Rect(0, 0, 100, 30));
}

struct OddSettingsCase {
  int linesPerPage;
  double frameMergingLevel;
};

// Values a hand-edited project may hold: they must neither crash nor hang.
const OddSettingsCase kOddSettings[] = {{0, 60}, {-3, 60}, {42, 1000}, {42, -1000}, {42, NAN},
                                        {42, INFINITY}, {INT_MAX, 60}, {INT_MIN, 100.5}};

class OddSettingsTest : public ::testing::TestWithParam<OddSettingsCase> {};

TEST_P(OddSettingsTest, FramesEveryItemAtMostOnce) {
  Rects items;
  for (int i = 0; i < 40; ++i) items.push_back(Rect(10 + (i % 2) * 140, 10 + (i / 2) * 18.f, 120, 12));
  const auto frames = AutoFraming::frames(items, {0, 0, 300, 400}, GetParam().linesPerPage,
                                          GetParam().frameMergingLevel, 7.2f, kPage, kReaderAspect);
  EXPECT_GE(frames.size(), 1u);
  EXPECT_LE(frames.size(), items.size());
  for (const auto& frame : frames) EXPECT_TRUE(Rect(0, 0, 300, 400).includes(frame.bounds)) << frame.bounds;
}

INSTANTIATE_TEST_SUITE_P(Values, OddSettingsTest, ::testing::ValuesIn(kOddSettings));

}  // namespace
}  // namespace folivex::engine
