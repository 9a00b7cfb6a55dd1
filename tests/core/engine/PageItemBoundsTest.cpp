/*
 * Checks the bounding boxes computed for the images, text and paths of a page. In each case the
 * points are compared after any transformation, and the box is the smallest upright rectangle
 * around them, whatever direction the item runs in.
 */
#include "engine/PageItemBounds.h"

#include <gtest/gtest.h>

#include <string>

#include "geom/Rect.h"

namespace folivex::engine {
namespace {

using pdf::PdfMatrix;
using pdf::PdfRectangle;

geom::Rect asRect(const PdfRectangle& r) { return {r.x, r.y, r.width, r.height}; }

struct ImageCase {
  const char* name;
  PdfMatrix matrix;
  geom::Rect box;
};

// A 100 × 50 image placed at (200, 300) in every orientation that a matrix can give it.
const ImageCase kImageCases[] = {
    {"Upright", {100, 0, 0, 50, 200, 300}, {200, 300, 100, 50}},
    {"MirroredHorizontally", {-100, 0, 0, 50, 300, 300}, {200, 300, 100, 50}},
    {"MirroredVertically", {100, 0, 0, -50, 200, 350}, {200, 300, 100, 50}},
    {"TurnedQuarter", {0, 100, -50, 0, 250, 300}, {200, 300, 50, 100}},
    {"TurnedHalf", {-100, 0, 0, -50, 300, 350}, {200, 300, 100, 50}},
    {"TurnedThreeQuarters", {0, -100, 50, 0, 200, 400}, {200, 300, 50, 100}},
    {"Sheared", {100, 0, 20, 50, 200, 300}, {200, 300, 120, 50}},
};

class ImageBoundsTest : public ::testing::TestWithParam<ImageCase> {};

// An image fills the unit square, so its box spans the four transformed corners. "TurnedQuarter"
// sends them to x 250 or 200 and y 300 or 400, giving 50 × 100 at (200, 300). Shearing moves the
// upper edge right by 20, which widens the box to 120.
TEST_P(ImageBoundsTest, CoversTheTransformedUnitSquare) {
  EXPECT_EQ(asRect(PageItemBounds::imageBounds(GetParam().matrix)), GetParam().box);
}

INSTANTIATE_TEST_SUITE_P(Orientations, ImageBoundsTest, ::testing::ValuesIn(kImageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PageItemBoundsTest, TextBoundsHoldBothLines) {
  // A run from x 72 to 172 on a baseline at 700, ascent 8 above, descent 2 below.
  EXPECT_EQ(asRect(PageItemBounds::textBounds({72, 708}, {172, 708}, {72, 698}, {172, 698})),
            geom::Rect(72, 698, 100, 10));
  // Turned text: the lines run upwards.
  EXPECT_EQ(asRect(PageItemBounds::textBounds({92, 100}, {92, 200}, {82, 100}, {82, 200})),
            geom::Rect(82, 100, 10, 100));
}

// Doubling and shifting by (10, 20) sends the points to (10, 20), (20, 14) and (8, 28), hence x 8
// to 20 and y 14 to 28. Before the first point there is no box at all, which differs from a box of
// zero size.
TEST(PageItemBoundsTest, PathBoxCoversEveryTransformedPoint) {
  PageItemBounds::PathBox box(PdfMatrix{2, 0, 0, 2, 10, 20});
  EXPECT_FALSE(box.box().has_value());
  for (pdf::PdfPoint p : {pdf::PdfPoint{0, 0}, {5, -3}, {-1, 4}}) box.add(p);
  ASSERT_TRUE(box.box().has_value());
  EXPECT_EQ(asRect(*box.box()), geom::Rect(8, 14, 12, 14));
}

// 0.1 as a double differs from 0.1f, so the exact comparison fails if the point is kept in double.
// A single point already gives a box, with zero width.
TEST(PageItemBoundsTest, PathPointsAreTakenInSinglePrecision) {
  PageItemBounds::PathBox box(PdfMatrix{});
  box.add({0.1, 0.1});
  EXPECT_EQ(box.box()->x, 0.1f);
  EXPECT_EQ(box.box()->width, 0);
}

}  // namespace
}  // namespace folivex::engine
