/*
 * Runs add, split, delete and move on lists of shared frames and checks both results of a command:
 * the list, changed in place, and the row returned as the new selection. An empty optional stands
 * for a command that did nothing. Row 0 is the bounds row, which cannot be split, deleted or
 * moved, and the crop frames follow it. Lists are built from pairs of width and split value, and
 * the order after a delete or move is read back as widths.
 */
#include "tool/logic/FrameCommands.h"

#include <gtest/gtest.h>

namespace folivex::tool {
namespace {

using data::FrameData;
using Frames = FrameCommands::Frames;

// Frames are told apart by their width; heights are width + 1.
Frames layout(std::vector<std::pair<float, std::optional<bool>>> frames) {
  Frames result;
  for (auto [width, split] : frames) result.push_back(std::make_shared<FrameData>(3, 4, width, width + 1, split));
  return result;
}

std::vector<float> widths(const Frames& frames) {
  std::vector<float> result;
  for (const auto& f : frames) result.push_back(f->getWidth());
  return result;
}

// The bounds row has no split value; the two crop frames differ in both width and split, so a copy
// shows which one it came from.
const std::vector<std::pair<float, std::optional<bool>>> kThree{{100, std::nullopt}, {10, false}, {20, true}};

// An empty `added` means that the add must be refused, with no selection returned and the list no
// longer than before.
struct AddCase {
  const char* name;
  std::vector<std::pair<float, std::optional<bool>>> frames;
  int selected;
  std::optional<FrameData> added;
};

class AddFrameTest : public ::testing::TestWithParam<AddCase> {};

TEST_P(AddFrameTest, AppendsACopyOfTheSourcesSizeAtTheOrigin) {
  const AddCase& c = GetParam();
  Frames frames = layout(c.frames);
  std::optional<int> selection = FrameCommands::add(frames, c.selected);
  if (!c.added) {
    EXPECT_EQ(selection, std::nullopt);
    EXPECT_EQ(frames.size(), c.frames.size());
    return;
  }
  ASSERT_EQ(frames.size(), c.frames.size() + 1);
  // The copy goes to the end and becomes the selected row: three frames before, so the new one is
  // row 3.
  EXPECT_EQ(selection, static_cast<int>(frames.size()) - 1);
  EXPECT_EQ(*frames.back(), *c.added);
}

// A selected crop frame is its own source. Row 0 turns to the first crop frame, so kThree gives 10
// x 11, and -1 turns to the last frame, 20 x 21. With the bounds row alone, that row is copied,
// but its absent split value becomes false, since the copy is a crop frame.
INSTANTIATE_TEST_SUITE_P(
    Sources, AddFrameTest,
    ::testing::Values(AddCase{"SelectedCropFrame", kThree, 2, FrameData(0, 0, 20, 21, true)},
                      AddCase{"BoundsRowCopiesTheFirstCropFrame", kThree, 0, FrameData(0, 0, 10, 11, false)},
                      AddCase{"NoSelectionCopiesTheLastFrame", kThree, -1, FrameData(0, 0, 20, 21, true)},
                      AddCase{"OnlyBoundsWithBoundsRow", {{100, std::nullopt}}, 0, FrameData(0, 0, 100, 101, false)},
                      AddCase{"OnlyBoundsWithNoSelection", {{100, std::nullopt}}, -1,
                              FrameData(0, 0, 100, 101, false)},
                      AddCase{"AbsentSplitIsCopiedAsFalse", {{100, std::nullopt}, {10, std::nullopt}}, 1,
                              FrameData(0, 0, 10, 11, false)},
                      AddCase{"RowPastTheEnd", kThree, 3, std::nullopt},
                      AddCase{"EmptyLayout", {}, -1, std::nullopt}),
    [](const ::testing::TestParamInfo<AddCase>& info) { return std::string(info.param.name); });

TEST(FrameCommandsTest, SplitTurnsOverAndTwiceGivesItBack) {
  Frames frames = layout(kThree);
  // Keeps the old frame object at hand, to show that the command puts a new frame in the slot.
  // Other holders of the old pointer see no change.
  auto before = frames[1];
  EXPECT_EQ(FrameCommands::split(frames, 1), 1);
  EXPECT_EQ(frames[1]->getSplit(), std::optional<bool>(true));
  EXPECT_EQ(before->getSplit(), std::optional<bool>(false));  // replaced, not changed
  EXPECT_EQ(FrameCommands::split(frames, 1), 1);
  EXPECT_EQ(*frames[1], *before);

  // An absent split value counts as false, so the first split turns it to true.
  Frames absent = layout({{100, std::nullopt}, {10, std::nullopt}});
  EXPECT_EQ(FrameCommands::split(absent, 1), 1);
  EXPECT_EQ(absent[1]->getSplit(), std::optional<bool>(true));
}

// In a list of three, row 3 is the first one past the end.
TEST(FrameCommandsTest, SplitIgnoresTheBoundsRowAndMissingRows) {
  for (int selected : {-1, 0, 3}) {
    Frames frames = layout(kThree);
    EXPECT_EQ(FrameCommands::split(frames, selected), std::nullopt) << selected;
    EXPECT_FALSE(frames[0]->getSplit().has_value());
  }
}

// One table serves both commands: a delta of 0 calls remove, 1 moves the row down and -1 moves it
// up.
struct ListCase {
  const char* name;
  int selected;
  int delta;  // 0: delete
  std::optional<int> selection;
  std::vector<float> widths;
};

class FrameListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(FrameListTest, DeleteAndMoveGuardTheEnds) {
  const ListCase& c = GetParam();
  Frames frames = layout({{100, std::nullopt}, {10, false}, {20, false}, {30, true}});
  std::optional<int> selection =
      c.delta == 0 ? FrameCommands::remove(frames, c.selected) : FrameCommands::move(frames, c.selected, c.delta);
  EXPECT_EQ(selection, c.selection);
  EXPECT_EQ(widths(frames), c.widths);
}

// Deleting row 2 of four lets the frame of width 30 slide into row 2, so the selection stays
// there; deleting row 3 leaves rows 0 to 2, so it falls back to 2. A move returns the row the
// frame went to. Row 1 cannot move up, as it would trade places with the bounds row.
INSTANTIATE_TEST_SUITE_P(
    Ends, FrameListTest,
    ::testing::Values(ListCase{"DeleteMiddleKeepsTheRow", 2, 0, 2, {100, 10, 30}},
                      ListCase{"DeleteLastSelectsTheNewLast", 3, 0, 2, {100, 10, 20}},
                      ListCase{"DeleteBoundsRowDoesNothing", 0, 0, std::nullopt, {100, 10, 20, 30}},
                      ListCase{"DeleteNothingSelected", -1, 0, std::nullopt, {100, 10, 20, 30}},
                      ListCase{"DeletePastTheEnd", 4, 0, std::nullopt, {100, 10, 20, 30}},
                      ListCase{"MoveDownSwaps", 1, 1, 2, {100, 20, 10, 30}},
                      ListCase{"MoveUpSwaps", 3, -1, 2, {100, 10, 30, 20}},
                      ListCase{"MoveUpFirstCropFrameDoesNothing", 1, -1, std::nullopt, {100, 10, 20, 30}},
                      ListCase{"MoveDownLastDoesNothing", 3, 1, std::nullopt, {100, 10, 20, 30}},
                      ListCase{"MoveBoundsRowDoesNothing", 0, 1, std::nullopt, {100, 10, 20, 30}},
                      ListCase{"MoveNothingSelected", -1, 1, std::nullopt, {100, 10, 20, 30}}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

// At least one crop frame has to remain beside the bounds row, so this delete is refused although
// row 1 exists.
TEST(FrameCommandsTest, LastCropFrameIsNeverDeleted) {
  Frames frames = layout({{100, std::nullopt}, {10, false}});
  EXPECT_EQ(FrameCommands::remove(frames, 1), std::nullopt);
  EXPECT_EQ(widths(frames), (std::vector<float>{100, 10}));
}

}  // namespace
}  // namespace folivex::tool
