/*
 * Checks the geometry of dragging a frame with the pointer, with plain numbers and no window. Hit
 * testing decides whether the pointer is on a frame, the hover cursor tells which edge or corner
 * it is near, the cursor gives the drag mode, and the mode decides how one pointer step changes
 * the rectangle. The result is held to the canvas and to a minimum size of 5, which wins where the
 * two conflict. The cases share one canvas and mostly one rectangle, so the expected values can be
 * worked out by hand.
 */
#include "tool/logic/FrameDrag.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace folivex::tool {

// GoogleTest finds PrintTo by argument-dependent lookup, which would not see it inside the unnamed
// namespace below. It makes a failed comparison show the four numbers.
void PrintTo(const OverlayRect& r, std::ostream* out) {
  *out << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}

namespace {

// A 576 × 864 canvas at (16, 16), as the page view lays out a 576 × 864 page at 100 %.
constexpr CanvasBounds kCanvas{16, 16, 576, 864};
// Its right edge is at 300 and its bottom at 200, with a ratio of 2 to 1. The canvas ends at 592
// and 880, which gives the limits in the cases below.
constexpr OverlayRect kRect{100, 100, 200, 100};

struct ZoneCase {
  double x;
  double y;
  FrameCursor cursor;
};

class HoverZoneTest : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(HoverZoneTest, CursorForThePointer) {
  const ZoneCase& c = GetParam();
  EXPECT_EQ(FrameDrag::hoverCursor(kRect, c.x, c.y), c.cursor) << c.x << ", " << c.y;
}

// A pointer up to 1 from an edge is near it: x = 101 still resizes to the west, x = 101.1 gives
// the open hand. At the bottom edge of 200, 199 is near and 198.9 is not. A corner cursor needs
// both edges near, as at (100.5, 100.5).
INSTANTIATE_TEST_SUITE_P(
    Zones, HoverZoneTest,
    ::testing::Values(ZoneCase{100.5, 100.5, FrameCursor::NW_RESIZE}, ZoneCase{299.5, 100, FrameCursor::NE_RESIZE},
                      ZoneCase{300, 200, FrameCursor::SE_RESIZE}, ZoneCase{100, 199.5, FrameCursor::SW_RESIZE},
                      ZoneCase{101, 150, FrameCursor::W_RESIZE}, ZoneCase{150, 101, FrameCursor::N_RESIZE},
                      ZoneCase{299, 150, FrameCursor::E_RESIZE}, ZoneCase{150, 199, FrameCursor::S_RESIZE},
                      ZoneCase{150, 150, FrameCursor::OPEN_HAND}, ZoneCase{101.1, 150, FrameCursor::OPEN_HAND},
                      ZoneCase{150, 198.9, FrameCursor::OPEN_HAND},
                      // Over the outline, outside the shape, counts as near.
                      ZoneCase{98.5, 150, FrameCursor::W_RESIZE}, ZoneCase{301.5, 98.5, FrameCursor::NE_RESIZE},
                      ZoneCase{150, 201.9, FrameCursor::S_RESIZE}));

// The second argument widens the rectangle by its full value on each side, limits included. With
// 2.0 the left limit is 98, so 98.0 hits and 97.9 misses; with 1.0 it is 99, and the bottom limit
// is 201, so 201.5 misses.
TEST(FrameDragTest, HitAreaIsTheRectangleGrownByTheStroke) {
  EXPECT_TRUE(FrameDrag::hits(kRect, 2.0, 98.0, 150));
  EXPECT_TRUE(FrameDrag::hits(kRect, 2.0, 302.0, 202.0));
  EXPECT_FALSE(FrameDrag::hits(kRect, 2.0, 97.9, 150));
  EXPECT_FALSE(FrameDrag::hits(kRect, 1.0, 98.5, 150));
  EXPECT_TRUE(FrameDrag::hits(kRect, 1.0, 99.0, 150));
  EXPECT_FALSE(FrameDrag::hits(kRect, 1.0, 150, 201.5));
}

// The open hand only shows that a frame can be moved and has no mode; the closed hand is the one
// that moves it.
TEST(FrameDragTest, EachCursorHasItsMode) {
  EXPECT_EQ(FrameDrag::dragModeOf(FrameCursor::W_RESIZE), DragMode::WEST);
  EXPECT_EQ(FrameDrag::dragModeOf(FrameCursor::E_RESIZE), DragMode::EAST);
  EXPECT_EQ(FrameDrag::dragModeOf(FrameCursor::N_RESIZE), DragMode::NORTH);
  EXPECT_EQ(FrameDrag::dragModeOf(FrameCursor::S_RESIZE), DragMode::SOUTH);
  EXPECT_EQ(FrameDrag::dragModeOf(FrameCursor::NW_RESIZE), DragMode::NORTH_WEST);
  EXPECT_EQ(FrameDrag::dragModeOf(FrameCursor::NE_RESIZE), DragMode::NORTH_EAST);
  EXPECT_EQ(FrameDrag::dragModeOf(FrameCursor::SW_RESIZE), DragMode::SOUTH_WEST);
  EXPECT_EQ(FrameDrag::dragModeOf(FrameCursor::SE_RESIZE), DragMode::SOUTH_EAST);
  EXPECT_EQ(FrameDrag::dragModeOf(FrameCursor::CLOSED_HAND), DragMode::MOVE);
  EXPECT_EQ(FrameDrag::dragModeOf(FrameCursor::OPEN_HAND), std::nullopt);
  EXPECT_EQ(FrameDrag::dragModeOf(FrameCursor::DEFAULT), std::nullopt);
}

// One pointer step of (dx, dy) applied to `before`. An empty mode must leave the rectangle as it
// was.
struct DragCase {
  const char* name;
  std::optional<DragMode> mode;
  bool keepRatio;
  OverlayRect before;
  double dx;
  double dy;
  OverlayRect after;
};

class DragStepTest : public ::testing::TestWithParam<DragCase> {};

TEST_P(DragStepTest, RectangleAfterOneStep) {
  const DragCase& c = GetParam();
  // The pointer starts in the middle of the rectangle; only the step's distance matters.
  double px = c.before.x + c.before.width / 2, py = c.before.y + c.before.height / 2;
  // The new pointer position goes before the previous one; swapping the pairs would reverse the
  // step.
  EXPECT_EQ(FrameDrag::dragRectangle(c.mode, c.keepRatio, px + c.dx, py + c.dy, px, py, c.before, kCanvas), c.after);
}

// West and north move one edge and hold the opposite one: a step of 300 to the east leaves the
// minimum width of 5, so the left edge is 300 - 5 = 295. With the ratio held, the canvas may limit
// the other side: from y = 800 only 80 remain below, and at 4 to 1 that allows a width of 320, not
// 400. A frame at x = 589 has room for 3 but still gets 5. A move stops at 592 - 200 = 392 and 880
// - 100 = 780.
INSTANTIATE_TEST_SUITE_P(
    Modes, DragStepTest,
    ::testing::Values(
        DragCase{"WestHoldsTheRightEdge", DragMode::WEST, false, kRect, 20, 7, {120, 100, 180, 100}},
        DragCase{"WestStopsAtTheMinimumWidth", DragMode::WEST, false, kRect, 300, 0, {295, 100, 5, 100}},
        DragCase{"WestStopsAtTheCanvasLeft", DragMode::WEST, false, kRect, -200, 0, {16, 100, 284, 100}},
        DragCase{"NorthHoldsTheBottomEdge", DragMode::NORTH, false, kRect, 9, -30, {100, 70, 200, 130}},
        DragCase{"NorthStopsAtTheCanvasTop", DragMode::NORTH, false, kRect, 0, -200, {100, 16, 200, 184}},
        DragCase{"NorthStopsAtTheMinimumHeight", DragMode::NORTH, false, kRect, 0, 200, {100, 195, 200, 5}},
        DragCase{"NorthWest", DragMode::NORTH_WEST, false, kRect, -10, -10, {90, 90, 210, 110}},
        DragCase{"NorthEast", DragMode::NORTH_EAST, false, kRect, 10, -10, {100, 90, 210, 110}},
        DragCase{"NorthEastStopsAtTheCanvasRight", DragMode::NORTH_EAST, false, kRect, 1000, 0, {100, 100, 492, 100}},
        DragCase{"East", DragMode::EAST, false, kRect, 50, 20, {100, 100, 250, 100}},
        DragCase{"EastStopsAtTheMinimumWidth", DragMode::EAST, false, kRect, -300, 0, {100, 100, 5, 100}},
        DragCase{"EastMinimumWinsOverTheCanvasEdge", DragMode::EAST, false, {589, 100, 3, 50}, 10, 0,
                 {589, 100, 5, 50}},
        DragCase{"EastKeepsTheRatio", DragMode::EAST, true, kRect, 50, 0, {100, 100, 250, 125}},
        DragCase{"EastKeepsTheRatioAtTheCanvasRight", DragMode::EAST, true, kRect, 1000, 0, {100, 100, 492, 246}},
        DragCase{"EastKeepsTheRatioAtTheCanvasBottom", DragMode::EAST, true, {100, 800, 200, 50}, 200, 0,
                 {100, 800, 320, 80}},
        DragCase{"South", DragMode::SOUTH, false, kRect, 40, 30, {100, 100, 200, 130}},
        DragCase{"SouthStopsAtTheCanvasBottom", DragMode::SOUTH, false, kRect, 0, 2000, {100, 100, 200, 780}},
        DragCase{"SouthKeepsTheRatio", DragMode::SOUTH, true, kRect, 0, 30, {100, 100, 260, 130}},
        DragCase{"SouthWest", DragMode::SOUTH_WEST, false, kRect, -10, 10, {90, 100, 210, 110}},
        DragCase{"SouthEast", DragMode::SOUTH_EAST, false, kRect, 10, 10, {100, 100, 210, 110}},
        DragCase{"SouthEastStopsAtBothEdgesAndMinimum", DragMode::SOUTH_EAST, false, kRect, 1000, -500,
                 {100, 100, 492, 5}},
        DragCase{"Move", DragMode::MOVE, false, kRect, 10, 36, {110, 136, 200, 100}},
        DragCase{"MoveStopsAtTheCanvasRightAndBottom", DragMode::MOVE, false, kRect, 1000, 1000,
                 {392, 780, 200, 100}},
        DragCase{"MoveStopsAtTheCanvasLeftAndTop", DragMode::MOVE, false, kRect, -1000, -1000, {16, 16, 200, 100}},
        // A frame of a layout shared with a larger page may be wider and taller than this canvas:
        // a move keeps its left and top edges on the canvas, never off the page.
        DragCase{"MoveOfAFrameLargerThanTheCanvasKeepsItsTopLeftOnIt", DragMode::MOVE, false, {32, 40, 700, 900}, 4,
                 4, {16, 16, 700, 900}},
        DragCase{"NoModeLeavesTheRectangle", std::nullopt, false, kRect, 30, 30, kRect}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

// The ratio flag must make no difference to the seven modes in the first loop.
TEST(FrameDragTest, KeepRatioOnlyForEastAndSouth) {
  for (DragMode mode : {DragMode::WEST, DragMode::NORTH, DragMode::NORTH_WEST, DragMode::NORTH_EAST,
                        DragMode::SOUTH_WEST, DragMode::SOUTH_EAST, DragMode::MOVE}) {
    // The pointer goes from (150, 150) to (170, 190), a step of 20 and 40, small enough to reach
    // neither the canvas edges nor the minimum size.
    OverlayRect plain = FrameDrag::dragRectangle(mode, false, 170, 190, 150, 150, kRect, kCanvas);
    OverlayRect held = FrameDrag::dragRectangle(mode, true, 170, 190, 150, 150, kRect, kCanvas);
    EXPECT_EQ(held, plain) << static_cast<int>(mode);
  }
  for (DragMode mode : {DragMode::EAST, DragMode::SOUTH}) {
    OverlayRect held = FrameDrag::dragRectangle(mode, true, 170, 190, 150, 150, kRect, kCanvas);
    // East gives 220 x 110 and south 280 x 140, both still 2 to 1.
    EXPECT_DOUBLE_EQ(held.width / held.height, 2.0) << static_cast<int>(mode);
  }
}

}  // namespace
}  // namespace folivex::tool
