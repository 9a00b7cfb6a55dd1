/*
 * Checks what the frames table shows for a page's layout: the text of its rows, the commands
 * offered for a selected row, and the row selected after a refill. Frames are stored in points and
 * shown in inches with two decimals. Row 0 is the bounds row, and the row index, not the frame,
 * sets it apart.
 */
#include "tool/logic/FramesTable.h"

#include <gtest/gtest.h>

#include "support/NewProjectRecord.h"
#include "tool/logic/PageFrames.h"

namespace folivex::tool {
namespace {

using data::FrameData;
using Row = FramesTable::Row;
using Frames = std::vector<std::shared_ptr<FrameData>>;

TEST(FramesTableTest, NewProjectRowsInInches) {
  auto project = test::newProjectRecord(12);
  EXPECT_EQ(FramesTable::rows(PageFrames::of(*project, 1)),
            (std::vector<Row>{{"[·A·]", "0.20", "0.30", "7.60", "11.40", std::nullopt},
                              {"1", "0.40", "0.60", "7.20", "5.40", false},
                              {"2", "0.40", "5.73", "7.20", "5.40", false}}));
}

// At 72 points to the inch, 36 gives 0.50 and 1 gives 0.0139, shown as 0.01. The height of -9 is
// exactly -0.125, a tie that is rounded away from zero to -0.13.
TEST(FramesTableTest, NumbersShowTwoDecimals) {
  EXPECT_EQ(FramesTable::row(3, FrameData(36, 0, 1, -9, true)), (Row{"3", "0.50", "0.00", "0.01", "-0.13", true}));
}

// Both frames lack a split value; row 0 keeps it absent, while row 2 shows false.
TEST(FramesTableTest, OnlyTheBoundsRowGoesWithoutASplitValue) {
  EXPECT_EQ(FramesTable::row(0, FrameData(0, 0, 72, 72, std::nullopt)).split, std::nullopt);
  EXPECT_EQ(FramesTable::row(2, FrameData(0, 0, 72, 72, std::nullopt)).split, std::optional<bool>(false));
}

Frames framesWith(std::vector<std::optional<bool>> splits) {
  Frames frames;
  for (auto split : splits) frames.push_back(std::make_shared<FrameData>(0, 0, 10, 10, split));
  return frames;
}

struct CommandsCase {
  const char* name;
  int rows;
  int selected;
  FramesTable::Commands commands;
};

class FramesCommandsTest : public ::testing::TestWithParam<CommandsCase> {};

TEST_P(FramesCommandsTest, VisibleAndEnabledItems) {
  const CommandsCase& c = GetParam();
  Frames frames = framesWith({std::nullopt, false, true, std::nullopt});
  // Cuts the list of four down to the case's row count. A count above 4 would add null pointers
  // instead.
  frames.resize(c.rows);
  EXPECT_EQ(FramesTable::commands(c.selected, frames), c.commands);
}

// Fields: visible, split checked, delete, move up, move down.
INSTANTIATE_TEST_SUITE_P(
    Selections, FramesCommandsTest,
    ::testing::Values(CommandsCase{"NoSelection", 3, -1, {false, false, false, false, false}},
                      CommandsCase{"BoundsRow", 3, 0, {false, false, false, false, false}},
                      CommandsCase{"OnlyCropFrame", 2, 1, {true, false, false, false, false}},
                      CommandsCase{"FirstOfTwo", 3, 1, {true, false, true, false, true}},
                      CommandsCase{"LastOfTwoIsSplit", 3, 2, {true, true, true, true, false}},
                      CommandsCase{"AbsentSplitIsNotChecked", 4, 3, {true, false, true, true, false}},
                      CommandsCase{"RowPastTheEnd", 3, 3, {false, false, false, false, false}}),
    [](const ::testing::TestParamInfo<CommandsCase>& info) { return std::string(info.param.name); });

// With no selection, the first crop frame in row 1 is taken, or row 0 if it is the only one. A row
// past the end becomes the last row, so 5 of 3 gives 2, and an empty table gives -1.
TEST(FramesTableTest, RefillKeepsTheRowOrClampsIt) {
  EXPECT_EQ(FramesTable::reselect(-1, 3), 1);
  EXPECT_EQ(FramesTable::reselect(2, 3), 2);
  EXPECT_EQ(FramesTable::reselect(5, 3), 2);
  EXPECT_EQ(FramesTable::reselect(0, 3), 0);
  EXPECT_EQ(FramesTable::reselect(-1, 1), 0);
  EXPECT_EQ(FramesTable::reselect(2, 0), -1);
}

}  // namespace
}  // namespace folivex::tool
