/*
 * Checks how a part of a source page is placed on an output page for a reader screen: its scale,
 * quarter turn, drawing matrix and visible box, and how a frame is cut into an upper and a lower
 * part. Fixed examples pin exact numbers, and tables of cases cover settings, page rotations and
 * item layouts. The geometry test takes crop box, page size and angle from CropSpace, hands them
 * to placePart, and works out the expected corners separately through CropSpace::rotate. Crop
 * space has y growing downwards, while user space and the output page have y growing upwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/CropSpace.h"
#include "engine/FramePlacement.h"

namespace folivex::engine {
namespace {

using geom::Position;
using geom::Rect;
using geom::Rotation;
using geom::Size;

// Inches times 72: 3.57 gives 257.04 points and 4.83 gives 347.76. The screen is taller than wide,
// which the orientation cases below rely on.
const Size kReader = displaySizeInPoints(3.57f, 4.83f);

TEST(FramePlacementTest, DefaultReaderScreenInPoints) {
  EXPECT_FLOAT_EQ(kReader.width(), 257.04f);
  EXPECT_FLOAT_EQ(kReader.height(), 347.76f);
}

// The frame allows a scale of 257.04 / 400 = 0.6426 across and 347.76 / 300 = 1.1592 down. Fit
// takes the smaller one for both axes, so the height becomes 300 × 0.6426 = 192.78; fill keeps
// both and meets the screen on both sides.
TEST(FramePlacementTest, FitKeepsProportionsAndFillStretches) {
  const Rect frame(50, 60, 400, 300);
  const Rect cropBox(0, 0, 612, 792);
  const Size full(612, 792);

  PartPlacement fit = placePart(frame, cropBox, full, 0, 0, kReader, true);
  // Compared exactly on purpose: the quotient is formed in single precision and then widened.
  // Dividing in double would give a slightly different number and fail here.
  EXPECT_EQ(fit.sx, static_cast<double>(257.04f / 400.0f));
  EXPECT_EQ(fit.sy, fit.sx);
  EXPECT_NEAR(fit.sx, 0.6426, 1e-6);
  EXPECT_FLOAT_EQ(fit.box.width, 257.04f);
  EXPECT_NEAR(fit.box.height, 192.78, 1e-3);
  EXPECT_FLOAT_EQ(fit.box.x, static_cast<float>(fit.sx * 50.0f));
  EXPECT_FLOAT_EQ(fit.pageSize.width(), static_cast<float>(fit.sx * 612.0f));

  PartPlacement fill = placePart(frame, cropBox, full, 0, 0, kReader, false);
  EXPECT_NEAR(fill.sx, 0.6426, 1e-6);
  EXPECT_NEAR(fill.sy, 1.1592, 1e-6);
  EXPECT_FLOAT_EQ(fill.box.width, 257.04f);
  EXPECT_FLOAT_EQ(fill.box.height, 347.76f);
  // The sign of the zero does not matter to this check, since -0.0 equals 0.0 in floating-point
  // comparison.
  EXPECT_EQ(fill.matrix, (pdf::PdfMatrix{static_cast<float>(fill.sx), -0.0, 0.0, static_cast<float>(fill.sy), 0, 0}));
}

// The cosine of 90 degrees computed in floating point is a tiny number instead of zero, and this
// test demands that it stays in the matrix. Rounding it to a clean 0 would break the first
// expectation. The turned page is moved up by the page height, which is why f equals it.
TEST(FramePlacementTest, QuarterTurnKeepsTheTinyCosineOfTheMatrix) {
  PartPlacement p = placePart(Rect(0, 0, 100, 100), Rect(0, 0, 200, 100), Size(100, 200), 90, 0, kReader, true);
  EXPECT_NE(p.matrix.a, 0.0);
  EXPECT_LT(std::abs(p.matrix.a), 1e-15);
  EXPECT_EQ(p.matrix.e, 0.0);
  EXPECT_EQ(p.matrix.f, static_cast<double>(p.pageSize.height()));
}

using Orientation = data::CropData::FramesOrientation;

struct TurnCase {
  Orientation orientation;
  Size screen;
  Rect part;
  bool turned;
};

class OrientationTest : public ::testing::TestWithParam<TurnCase> {};

// PORTRAIT and LANDSCAPE look at the screen alone: PORTRAIT turns on a wide screen, LANDSCAPE on a
// tall one, and neither on a square one. AUTO compares screen and part, and DEFAULT does not turn
// in its case.
TEST_P(OrientationTest, OrientationSettingDecidesTheQuarterTurn) {
  const TurnCase& c = GetParam();
  EXPECT_EQ(isTurned(c.orientation, c.screen, c.part), c.turned) << static_cast<int>(c.orientation) << " " << c.part;
}

const Rect kLandscapePart(0, 0, 400, 300);
const Rect kPortraitPart(0, 0, 300, 400);
const Rect kSquarePart(0, 0, 300, 300);
const Size kLandscapeScreen(400, 300);
const Size kSquareScreen(300, 300);

// A square counts as not portrait under AUTO. The square part is therefore turned on the tall
// reader, but stays as it is on the square screen, where both sides agree.
INSTANTIATE_TEST_SUITE_P(
    Settings, OrientationTest,
    ::testing::Values(TurnCase{Orientation::DEFAULT, kReader, kLandscapePart, false},
                      TurnCase{Orientation::AUTO, kReader, kLandscapePart, true},
                      TurnCase{Orientation::AUTO, kReader, kPortraitPart, false},
                      TurnCase{Orientation::AUTO, kReader, kSquarePart, true},
                      TurnCase{Orientation::AUTO, kLandscapeScreen, kPortraitPart, true},
                      TurnCase{Orientation::AUTO, kSquareScreen, kSquarePart, false},
                      TurnCase{Orientation::PORTRAIT, kReader, kLandscapePart, false},
                      TurnCase{Orientation::PORTRAIT, kLandscapeScreen, kPortraitPart, true},
                      TurnCase{Orientation::LANDSCAPE, kReader, kLandscapePart, true},
                      TurnCase{Orientation::LANDSCAPE, kReader, kPortraitPart, true},
                      TurnCase{Orientation::PORTRAIT, kSquareScreen, kPortraitPart, false},
                      TurnCase{Orientation::LANDSCAPE, kSquareScreen, kPortraitPart, false}));

// The counterclockwise turn is given as 270, not -90, matching the turn values used in the page
// cases below.
TEST(FramePlacementTest, ReaderDirectionGivesTheAngle) {
  EXPECT_EQ(quarterTurn(data::CropSettings::Rotation::CLOCKWISE), 90);
  EXPECT_EQ(quarterTurn(data::CropSettings::Rotation::COUNTERCLOCKWISE), 270);
}

// Every corner of a part must land on the matching corner of the output page's box: the
// matrix draws the unturned source page and the box cuts out the part, for every mix of the
// page's own rotation, its layout rotation and the extra turn.
struct PageCase {
  const char* label;
  pdf::PdfRectangle media;
  pdf::PdfRectangle crop;
  int ownRotation;
  Rotation layout;
  int turn;
  // True for fit, which keeps proportions, and false for fill, which stretches.
  bool fit;
};

// GoogleTest finds this through the namespace of the type and prints the label on failure instead
// of the raw bytes of the struct.
void PrintTo(const PageCase& c, std::ostream* out) { *out << c.label; }

class PlacementGeometryTest : public ::testing::TestWithParam<PageCase> {};

pdf::PdfPoint apply(const pdf::PdfMatrix& m, double x, double y) { return m.apply({x, y}); }

TEST_P(PlacementGeometryTest, PartCornersLandOnTheBoxCorners) {
  const PageCase& c = GetParam();
  CropSpace space(c.media, c.crop, c.ownRotation, c.layout);
  const Rect cropBox = space.actualCropBox();
  const Size full = space.fullPageSize();
  const Size cropSize = space.cropPageSize();
  // The part between two user-space points inside the crop box.
  const pdf::PdfPoint u1{c.crop.x + 0.2 * c.crop.width, c.crop.y + 0.3 * c.crop.height};
  // The four margins inside the crop box are 0.2 left, 0.3 right, 0.3 bottom and 0.1 top. Neither
  // opposite pair is equal, so a mirrored or half-turned placement cannot pass by symmetry.
  const pdf::PdfPoint u2{c.crop.x + 0.7 * c.crop.width, c.crop.y + 0.9 * c.crop.height};
  const Position q1 = space.cropPosition(u1);
  const Position q2 = space.cropPosition(u2);
  // Which point is left or upper depends on the rotation and on the flipped y axis, so the corner
  // is taken by minimum and the size by absolute difference.
  const Rect part(std::min(q1.x(), q2.x()), std::min(q1.y(), q2.y()), std::abs(q1.x() - q2.x()), std::abs(q1.y() - q2.y()));

  PartPlacement p = placePart(part, cropBox, full, space.totalAngle(), c.turn, kReader, c.fit);
  const Rect turned = CropSpace::rotate(part, cropSize, c.turn);
  // The two remaining corners are needed as well: an affine matrix is fixed by three points that
  // are not in line, so two matching corners could still hide a wrong one.
  for (const pdf::PdfPoint& u : {u1, u2, pdf::PdfPoint{u1.x, u2.y}, pdf::PdfPoint{u2.x, u1.y}}) {
    // Where the point is in the part after the extra turn ...
    const Position q = space.cropPosition(u);
    // A rectangle of zero size stands for the point, so it goes through the same rotation as the
    // part.
    const Rect at = CropSpace::rotate(Rect(q.x(), q.y(), 0, 0), cropSize, c.turn);
    const double expectedX = p.box.x + p.sx * (at.left() - turned.left());
    // Distance from the top of the part is measured downwards, so it is subtracted from the upper
    // edge of the box. A point on the part's top edge gives box.y + box.height.
    const double expectedY = p.box.y + p.box.height - p.sy * (at.top() - turned.top());
    // ... and where the matrix draws it.
    const pdf::PdfPoint drawn = apply(p.matrix, u.x, u.y);
    // Positions and boxes pass through single precision, hence the tolerance of 0.02 points.
    EXPECT_NEAR(drawn.x, expectedX, 0.02) << u.x << "," << u.y;
    EXPECT_NEAR(drawn.y, expectedY, 0.02) << u.x << "," << u.y;
  }
  // The box lies on the page and has the screen's size (FILL) or meets it on one side (FIT).
  EXPECT_GE(p.box.x, -0.01f);
  EXPECT_GE(p.box.y, -0.01f);
  EXPECT_LE(p.box.x + p.box.width, p.pageSize.width() + 0.01f);
  EXPECT_LE(p.box.y + p.box.height, p.pageSize.height() + 0.01f);
  if (c.fit) {
    // One side has to meet the screen and neither may exceed it; together these make the result
    // the largest one that fits.
    EXPECT_TRUE(std::abs(p.box.width - kReader.width()) < 0.01 || std::abs(p.box.height - kReader.height()) < 0.01);
    EXPECT_LE(p.box.width, kReader.width() + 0.01f);
    EXPECT_LE(p.box.height, kReader.height() + 0.01f);
  } else {
    EXPECT_NEAR(p.box.width, kReader.width(), 0.01);
    EXPECT_NEAR(p.box.height, kReader.height(), 0.01);
  }
}

constexpr pdf::PdfRectangle kLetter{0, 0, 612, 792};
// Leaves 36 points on all four sides of the letter page, for example 612 - 36 - 540 = 36 on the
// right.
constexpr pdf::PdfRectangle kInset{36, 36, 540, 720};
constexpr pdf::PdfRectangle kShifted{10, 20, 600, 800};
// Inside the shifted media box the margins are 30 left, 70 right, 40 bottom and 60 top. With the
// media origin away from zero, code that forgets to subtract it puts the corners in the wrong
// place.
constexpr pdf::PdfRectangle kShiftedCrop{40, 60, 500, 700};

// The labels become test names, so they have to be unique and hold only letters and digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Pages, PlacementGeometryTest,
    ::testing::Values(PageCase{"Plain", kLetter, kLetter, 0, Rotation::R_0, 0, true},
                      PageCase{"InsetFill", kLetter, kInset, 0, Rotation::R_0, 0, false},
                      PageCase{"Layout90", kLetter, kInset, 0, Rotation::R_90, 0, true},
                      PageCase{"Layout180Fill", kLetter, kInset, 0, Rotation::R_180, 0, false},
                      PageCase{"Layout270", kLetter, kInset, 0, Rotation::R_270, 0, true},
                      PageCase{"Own90", kLetter, kInset, 90, Rotation::R_0, 0, true},
                      PageCase{"Own270Layout90", kLetter, kInset, 270, Rotation::R_90, 0, false},
                      PageCase{"TurnClockwise", kLetter, kInset, 0, Rotation::R_0, 90, true},
                      PageCase{"TurnCounterclockwiseFill", kLetter, kInset, 0, Rotation::R_0, 270, false},
                      PageCase{"TurnOnLayout90", kLetter, kInset, 0, Rotation::R_90, 90, false},
                      PageCase{"TurnOnOwn180", kLetter, kInset, 180, Rotation::R_0, 270, true},
                      PageCase{"ShiftedMedia", kShifted, kShiftedCrop, 0, Rotation::R_0, 0, true},
                      PageCase{"ShiftedMediaTurned", kShifted, kShiftedCrop, 90, Rotation::R_180, 90, false}),
    [](const auto& info) { return std::string(info.param.label); });

struct SplitCase {
  const char* label;
  Rect frame;
  std::vector<Rect> items;
  // The y at which the upper part ends; second is the y at which the lower part begins.
  float first;
  float second;
};

void PrintTo(const SplitCase& c, std::ostream* out) { *out << c.label; }

class SplitOrdinatesTest : public ::testing::TestWithParam<SplitCase> {};

Rect band(float top, float bottom) { return Rect(0, top, 10, bottom - top); }

// The items act as blocks in order of height, with overlapping ones merged. The first block
// starting strictly below the middle decides: the cut is halfway between it and the block before.
// Blocks at 100–150 and 210–260 give (150 + 210) / 2 = 180. With no block before it, the cut is at
// its own top; with no such block at all, the two values are the middle minus and plus the
// tolerance.
TEST_P(SplitOrdinatesTest, PartsMeetInTheGapBelowTheMiddle) {
  const SplitCase& c = GetParam();
  auto [first, second] = findSplitOrdinates(c.frame, c.items);
  EXPECT_FLOAT_EQ(first, c.first);
  EXPECT_FLOAT_EQ(second, c.second);
}

const Rect kFrame(0, 100, 300, 200);  // middle 200, tolerance 4

// The lower block comes first in the opening case, so the result must not depend on the order of
// the items.
INSTANTIATE_TEST_SUITE_P(
    Frames, SplitOrdinatesTest,
    ::testing::Values(SplitCase{"GapBetweenBlocks", kFrame, {band(210, 260), band(100, 150)}, 180, 180},
                      SplitCase{"OnlyItemBelowMiddle", kFrame, {band(250, 270)}, 250, 250},
                      SplitCase{"AllAboveMiddle", kFrame, {band(100, 150), band(120, 299)}, 196, 204},
                      SplitCase{"NoItems", kFrame, {}, 196, 204},
                      SplitCase{"StartOnTheMiddleIsNotBelowIt", kFrame, {band(200, 250)}, 196, 204},
                      // 10–50, 40–90 and 45–60 are one block, so the gap to 95 starts at 90.
                      SplitCase{"OverlapsMerge", Rect(0, 0, 100, 100), {band(45, 60), band(10, 50), band(40, 90), band(95, 99)}, 92.5f, 92.5f},
                      // Touching blocks stay apart: the second one starts below the middle.
                      SplitCase{"TouchingStaySeparate", Rect(0, 0, 100, 80), {band(10, 50), band(50, 90)}, 50, 50}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(FramePartsTest, SplitFrameGivesUpperThenLowerPart) {
  const std::vector<Rect> items{band(100, 150), band(210, 260)};
  EXPECT_EQ(frameParts(kFrame, false, items), std::vector<Rect>{kFrame});
  // The cut at 180 gives heights 180 - 100 = 80 and 300 - 180 = 120. Without items the parts end
  // at 196 and start at 204, each 96 high.
  EXPECT_EQ(frameParts(kFrame, true, items), (std::vector<Rect>{Rect(0, 100, 300, 80), Rect(0, 180, 300, 120)}));
  EXPECT_EQ(frameParts(kFrame, true, {}), (std::vector<Rect>{Rect(0, 100, 300, 96), Rect(0, 204, 300, 96)}));
}

TEST(FramePartsTest, ContentNeedsAPositiveOverlap) {
  const Rect part(0, 100, 300, 80);
  // The part covers y 100 to 180. The first item misses it and the second overlaps it by 10, so
  // one overlapping item is enough.
  EXPECT_TRUE(hasContent(part, {band(500, 600), band(170, 190)}));
  EXPECT_FALSE(hasContent(part, {band(180, 200)}));  // touches the lower edge only
  EXPECT_FALSE(hasContent(part, {}));
}

}  // namespace
}  // namespace folivex::engine
