/*
 * Checks how outline entries of a source document are pointed at the output pages cut from it.
 * findTargetPage chooses among the frames of one source page by position. croppedTocEntries
 * applies that choice to a whole tree, using a page map and a callback that converts user space to
 * crop space, and drops branches that lead to no output page.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/OutlineTargets.h"

namespace folivex::engine {
namespace {

using geom::Position;
using geom::Rect;

// One source page cut into two frames stacked vertically, and one beside them.
const std::vector<std::pair<int, Rect>> kPlaced{{5, Rect(10, 10, 200, 100)}, {6, Rect(10, 150, 200, 100)}, {7, Rect(300, 400, 100, 50)}};

struct TargetCase {
  const char* label;
  // Empty when the entry names no point on the page; the first frame is then the answer.
  std::optional<Position> position;
  int page;
};

void PrintTo(const TargetCase& c, std::ostream* out) { *out << c.label; }

class FindTargetPageTest : public ::testing::TestWithParam<TargetCase> {};

// A test is tried on the whole list before a weaker one gets its turn. At (50, 130) no frame has
// that row, so the first frame with its bottom further down wins: page 5 ends at 110, page 6 at
// 250. At y 900 no frame qualifies and the first one, page 5, is the fallback.
TEST_P(FindTargetPageTest, FirstTierThatAnyRectanglePassesDecides) {
  EXPECT_EQ(findTargetPage(kPlaced, GetParam().position), GetParam().page);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, FindTargetPageTest,
    ::testing::Values(TargetCase{"NoPosition", std::nullopt, 5}, TargetCase{"InsideSecond", Position(50, 200), 6},
                      TargetCase{"OnSecondsTopEdge", Position(10, 150), 6},
                      TargetCase{"InsideThirdThoughRightOfOthers", Position(350, 420), 7},
                      TargetCase{"RowsOfSecondFarRight", Position(280, 200), 6},
                      TargetCase{"BetweenStackedFrames", Position(50, 130), 6},
                      TargetCase{"AboveEverything", Position(50, 0), 5},
                      TargetCase{"BelowEverything", Position(50, 900), 5},
                      // Left of every frame (an entry that gives no left edge counts it as 0):
                      // the frame at that height, by the same row and bottom tests.
                      TargetCase{"LeftOfEverythingInTheRowsOfSecond", Position(0, 200), 6},
                      TargetCase{"LeftOfEverythingBetweenStackedFrames", Position(0, 130), 6},
                      TargetCase{"LeftOfEverythingAbove", Position(0, 0), 5},
                      TargetCase{"LeftOfEverythingBelow", Position(0, 900), 5}),
    [](const auto& info) { return std::string(info.param.label); });

// The position comes last here, unlike in the TocEntry constructor, so that most calls can leave
// it out.
TocEntry entry(const std::string& title, std::optional<int> page, std::vector<TocEntry> children = {},
               std::optional<pdf::PdfPoint> position = std::nullopt) {
  return TocEntry(title, page, position, std::move(children));
}

class CroppedTocEntriesTest : public ::testing::Test {
 protected:
  // User space y up on a page 1000 high; crop space y down.
  std::vector<TocEntry> crop(const std::vector<TocEntry>& entries) {
    return croppedTocEntries(entries, pageMap_, [this](int page, const pdf::PdfPoint& p) {
      // Recorded so that a test can tell for which entries a conversion was asked.
      convertedPages_.push_back(page);
      return Position(static_cast<float>(p.x), static_cast<float>(1000 - p.y));
    });
  }

  // Source page 2 became output pages 5, 6 and 7, and page 3 became 8. Other source pages, such as
  // 1, 4 and 9 below, have no output.
  PageMap pageMap_{{2, kPlaced}, {3, {{8, Rect(0, 0, 100, 100)}}}};
  std::vector<int> convertedPages_;
};

// User-space y 800 becomes 1000 - 800 = 200, in the rows of page 6. The other two entries carry no
// position, so they take the first frame and the converter runs just once.
TEST_F(CroppedTocEntriesTest, EntriesPointAtTheFrameOfTheirPosition) {
  auto cropped = crop({entry("One", 2, {}, pdf::PdfPoint{50, 800}), entry("Two", 3), entry("Whole", 2)});
  EXPECT_EQ(cropped, (std::vector<TocEntry>{entry("One", 6), entry("Two", 8), entry("Whole", 5)}));
  EXPECT_EQ(convertedPages_, std::vector<int>{2});
}

// "Chapter" has no output page of its own and takes 8 from "Section", its first surviving child.
// "Section" keeps its own 8 although "Deep" leads to 5. "Gone" disappears because nothing below it
// survives.
TEST_F(CroppedTocEntriesTest, EntriesWithoutOutputAreDroppedAndParentsFollowTheirChildren) {
  auto cropped = crop({entry("Gone", 1, {entry("Also gone", 4), entry("No page", std::nullopt)}),
                       entry("Chapter", 1, {entry("Lost", 9), entry("Section", 3, {entry("Deep", 2)})}),
                       entry("Tail", 2)});
  EXPECT_EQ(cropped, (std::vector<TocEntry>{entry("Chapter", 8, {entry("Section", 8, {entry("Deep", 5)})}), entry("Tail", 5)}));
}

TEST_F(CroppedTocEntriesTest, NothingMapsGivesNoOutline) {
  EXPECT_TRUE(crop({}).empty());
  EXPECT_TRUE(crop({entry("A", 1), entry("B", 9, {entry("C", std::nullopt)})}).empty());
}

}  // namespace
}  // namespace folivex::engine
