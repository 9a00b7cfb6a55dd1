/*
 * Checks the conversion from PDF user space, whose y grows upwards, to page coordinates that start
 * at the top left and grow downwards, under quarter turns. One table drives two tests: the first
 * compares the rectangle functions with fixed numbers, the second sends the same corners through
 * the drawing matrix and expects the same results. Single tests cover shifted and overhanging
 * boxes, float rounding and bad angles, and the last ones check the rotation in Utils by itself.
 */
#include "engine/CropSpace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "Utils.h"

namespace folivex::engine {
namespace {

using geom::Position;
using geom::Rect;
using geom::Rotation;
using geom::Size;
using pdf::PdfRectangle;

const PdfRectangle kLetter{0, 0, 612, 792};
const PdfRectangle kInsetCrop{36, 36, 540, 720};
// Unturned, its left is 100 - 36 = 64 and its top 756 - (700 + 50) = 6 on the crop page. A quarter
// turn clockwise moves it to x = 720 - 6 - 50 = 664 and y = 64, with the sides swapped.
const PdfRectangle kHeading{100, 700, 200, 50};

struct GeometryCase {
  const char* name;
  int ownRotation;
  Rotation layout;
  // The inset is 36 on all four sides, so x and y stay 36 under every quarter turn; cropBounds is
  // what tells the directions apart.
  Rect actualCropBox;
  Rect cropBounds;  // of kHeading
  Size cropPageSize;
  Size fullPageSize;
};

// A letter page with a crop box inset by half an inch, under every total turn; the own rotation
// and the layout's rotation add up without being reduced first.
const GeometryCase kGeometryCases[] = {
    {"R0", 0, Rotation::R_0, {36, 36, 540, 720}, {64, 6, 200, 50}, {540, 720}, {612, 792}},
    {"R90", 0, Rotation::R_90, {36, 36, 720, 540}, {664, 64, 50, 200}, {720, 540}, {792, 612}},
    {"R180", 0, Rotation::R_180, {36, 36, 540, 720}, {276, 664, 200, 50}, {540, 720}, {612, 792}},
    {"R270", 0, Rotation::R_270, {36, 36, 720, 540}, {6, 276, 50, 200}, {720, 540}, {792, 612}},
    {"Own90", 90, Rotation::R_0, {36, 36, 720, 540}, {664, 64, 50, 200}, {720, 540}, {792, 612}},
    {"Own90R270", 90, Rotation::R_270, {36, 36, 540, 720}, {64, 6, 200, 50}, {540, 720}, {612, 792}},
    {"Own270R180", 270, Rotation::R_180, {36, 36, 720, 540}, {664, 64, 50, 200}, {720, 540}, {792, 612}},
    {"Own180R180", 180, Rotation::R_180, {36, 36, 540, 720}, {64, 6, 200, 50}, {540, 720}, {612, 792}},
};

class CropSpaceGeometryTest : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(CropSpaceGeometryTest, MapsTheCropBoxAndARectangle) {
  const GeometryCase& c = GetParam();
  const CropSpace space(kLetter, kInsetCrop, c.ownRotation, c.layout);
  EXPECT_EQ(space.actualCropBox(), c.actualCropBox);
  EXPECT_EQ(space.cropBounds(kHeading), c.cropBounds);
  EXPECT_EQ(space.cropPageSize(), c.cropPageSize);
  EXPECT_EQ(space.fullPageSize(), c.fullPageSize);
}

// The matrix that the renderer draws with must put content where the rectangle functions say.
TEST_P(CropSpaceGeometryTest, MatrixAgreesWithTheRectangleFunctions) {
  const GeometryCase& c = GetParam();
  const CropSpace space(kLetter, kInsetCrop, c.ownRotation, c.layout);
  const pdf::PdfMatrix m = space.cropMatrix();
  // A turn changes which corner ends up at the top left, so all four are mapped and their extremes
  // taken.
  double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (double x : {kHeading.x, kHeading.x + kHeading.width}) {
    for (double y : {kHeading.y, kHeading.y + kHeading.height}) {
      const pdf::PdfPoint p = m.apply({x, y});
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
  }
  EXPECT_EQ(Rect(minX, minY, maxX - minX, maxY - minY), c.cropBounds);
  // The crop box fills the crop page exactly.
  const pdf::PdfPoint a = m.apply({kInsetCrop.x, kInsetCrop.y});
  // Unturned, a maps to (0, 720) and b to (540, 0): either corner may be the smaller one, hence
  // abs and min.
  const pdf::PdfPoint b = m.apply({kInsetCrop.x + kInsetCrop.width, kInsetCrop.y + kInsetCrop.height});
  EXPECT_EQ(Size(std::abs(a.x - b.x), std::abs(a.y - b.y)), c.cropPageSize);
  EXPECT_EQ(std::min(a.x, b.x), 0);
  EXPECT_EQ(std::min(a.y, b.y), 0);
}

INSTANTIATE_TEST_SUITE_P(Turns, CropSpaceGeometryTest, ::testing::ValuesIn(kGeometryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CropSpaceTest, FullPageSpaceIsMeasuredFromTheUserSpaceOrigin) {
  // W = 610 and H = 820, not the media box's own width and height.
  const PdfRectangle media{10, 20, 600, 800};
  const CropSpace space(media, media, 0, Rotation::R_0);
  EXPECT_EQ(space.actualBounds({10, 820, 0, 0}), Rect(10, 0, 0, 0));
  EXPECT_EQ(space.fullPageSize(), Size(610, 820));
  EXPECT_EQ(space.cropPageSize(), Size(600, 800));
  EXPECT_EQ(space.cropPosition({10, 820}), Position(0, 0));
  const pdf::PdfPoint origin = space.fullPageMatrix().apply({10, 820});
  EXPECT_EQ(origin, (pdf::PdfPoint{10, 0}));
}

TEST(CropSpaceTest, CropBoxTopLeftIsTheOriginAndPositionsAreSinglePrecision) {
  const CropSpace space(kLetter, kInsetCrop, 0, Rotation::R_0);
  EXPECT_EQ(space.cropPosition({36, 756}), Position(0, 0));
  // The y is rounded to float before the subtraction. Floats near 700 lie about 0.00006 apart,
  // near 56 about 0.000004, so rounding only the difference would give another number.
  EXPECT_EQ(space.cropPosition({72, 700.123456789}), Position(36, 756 - 700.123456789f));
}

TEST(CropSpaceTest, CropBoxOutsideTheMediaBoxIsNotClipped) {
  const CropSpace space({0, 0, 100, 100}, {-20, 50, 200, 100}, 0, Rotation::R_0);
  // The box's top edge is 50 + 100 = 150, so y = 100 - 150 = -50. Clipping would leave only 100 by
  // 50.
  EXPECT_EQ(space.actualCropBox(), Rect(-20, -50, 200, 100));
  EXPECT_EQ(space.cropPageSize(), Size(200, 100));
}

TEST(CropSpaceTest, AnOwnRotationThatIsNoQuarterTurnFails) {
  // Built outside the EXPECT_THROWs: the constructor has to accept 45, and the error comes when
  // the angle is first needed.
  const CropSpace space(kLetter, kInsetCrop, 45, Rotation::R_0);
  EXPECT_THROW(space.actualCropBox(), std::invalid_argument);
  EXPECT_THROW(space.cropMatrix(), std::invalid_argument);
}

struct RotateCase {
  int angle;
  Rect expected;
};

// A 10 × 20 rectangle at (1, 2) in a 100 × 200 area.
const RotateCase kRotateCases[] = {
    {0, {1, 2, 10, 20}},      {90, {178, 1, 20, 10}},   {180, {89, 178, 10, 20}}, {270, {2, 89, 20, 10}},
    {360, {1, 2, 10, 20}},    {-360, {1, 2, 10, 20}},   {-90, {2, 89, 20, 10}},   {450, {178, 1, 20, 10}},
    {-270, {178, 1, 20, 10}}, {720, {1, 2, 10, 20}},
};

class RotateTest : public ::testing::TestWithParam<RotateCase> {};

TEST_P(RotateTest, TurnsClockwiseByTheReducedAngle) {
  // For 90, x = 200 - 2 - 20 = 178 and y is the old x, 1; for 270, x is the old y, 2, and y = 100
  // - 1 - 10 = 89. So -90 must match 270, and 450 must match 90.
  EXPECT_EQ(Utils::rotate(Rect(1, 2, 10, 20), Size(100, 200), GetParam().angle), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Angles, RotateTest, ::testing::ValuesIn(kRotateCases));

TEST(RotateTest, KeepsTheRectangleBitForBitAtNoTurn) {
  const Rect negativeZero(-0.0f, NAN, 1, 1);
  // Holds only if Rect's equality counts NaN as equal to itself, which plain float comparison does
  // not.
  EXPECT_EQ(Utils::rotate(negativeZero, Size(10, 10), 360), negativeZero);
}

TEST(RotateTest, AnAngleThatIsNoQuarterTurnFails) {
  for (int angle : {45, -45, 1, 359, 91}) {
    try {
      Utils::rotate(Rect(0, 0, 1, 1), Size(10, 10), angle);
      ADD_FAILURE() << angle;
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "Rotation must a multiple of 90!");
    }
  }
}

}  // namespace
}  // namespace folivex::engine
