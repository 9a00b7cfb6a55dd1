/*
 * Checks the value types for rectangles, points, sizes, segments and rotations, together with the
 * equality and text form of TocEntry. Most cases sit on borders: touching edges, empty shapes, NaN
 * and the two zeros. These rules hang together, because equality tells the zeros apart and uniting
 * has to pick one of them, while hashing has to agree with equality.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "geom/Position.h"
#include "geom/Rect.h"
#include "geom/Rotation.h"
#include "geom/Segment.h"
#include "geom/Size.h"
#include "TocEntry.h"

namespace folivex::geom {
namespace {

// Its right and bottom edges lie at 10, the value on which the border cases turn.
const Rect kSquare(0, 0, 10, 10);

struct PointCase {
  Position point;
  bool included;
};

void PrintTo(const PointCase& c, std::ostream* out) { *out << c.point; }

class RectIncludesPointTest : public ::testing::TestWithParam<PointCase> {};

TEST_P(RectIncludesPointTest, EveryEdgeBelongsToTheRectangle) {
  EXPECT_EQ(kSquare.includes(GetParam().point), GetParam().included) << GetParam().point;
}

// NaN compares false with everything, so a point with a NaN coordinate has to come out as outside.
INSTANTIATE_TEST_SUITE_P(Edges, RectIncludesPointTest,
                         ::testing::Values(PointCase{{10, 10}, true}, PointCase{{0, 0}, true},
                                           PointCase{{5, 5}, true}, PointCase{{10.001f, 5}, false},
                                           PointCase{{-0.001f, 5}, false}, PointCase{{NAN, 5}, false}));

struct RectPairCase {
  Rect other;
  bool included;
  bool intersects;
};

void PrintTo(const RectPairCase& c, std::ostream* out) { *out << c.other; }

class RectPairTest : public ::testing::TestWithParam<RectPairCase> {};

// A rectangle that only shares an edge, such as the one starting at x = 10, has no area in common
// with the square and does not intersect.
TEST_P(RectPairTest, ContainmentIsInclusiveAndIntersectionStrict) {
  EXPECT_EQ(kSquare.includes(GetParam().other), GetParam().included) << GetParam().other;
  EXPECT_EQ(kSquare.intersects(GetParam().other), GetParam().intersects) << GetParam().other;
}

// The case of width 0 at x = 5 still intersects, because 5 lies strictly between 0 and 10; having
// no area is not enough to be ruled out.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectPairTest,
    ::testing::Values(RectPairCase{kSquare, true, true}, RectPairCase{{0, 0, 10, 5}, true, true},
                      RectPairCase{{5, 5, 10, 1}, false, true}, RectPairCase{{10, 0, 5, 5}, false, false},
                      RectPairCase{{10, 10, 1, 1}, false, false}, RectPairCase{{9.5f, 9.5f, 1, 1}, false, true},
                      RectPairCase{{5, 2, 0, 3}, true, true}, RectPairCase{{NAN, 0, 1, 1}, false, false}));

TEST(RectTest, EmptyRectangleAtTheCornerDoesNotIntersect) {
  // Here the strict comparison 0 < 0 fails, unlike for the empty rectangle inside the square.
  EXPECT_FALSE(Rect(0, 0, 0, 0).intersects(kSquare));
}

TEST(RectTest, UnionIsTheBoundingRectangle) {
  // The right edge is 20 + 5 = 25 and the bottom edge 5 + 10 = 15.
  EXPECT_EQ(kSquare.unite(Rect(20, 5, 5, 10)), Rect(0, 0, 25, 15));
  EXPECT_EQ(kSquare.unite(kSquare), kSquare);
  // NaN must come through; a minimum that skips NaN would hide the bad value.
  EXPECT_TRUE(std::isnan(kSquare.unite(Rect(NAN, 0, 1, 1)).left()));
  // -0.0 is the smaller zero, whichever side it comes from.
  for (const auto& [a, b] : {std::pair{Rect(0.0f, 0, 1, 1), Rect(-0.0f, 0, 1, 1)},
                             std::pair{Rect(-0.0f, 0, 1, 1), Rect(0.0f, 0, 1, 1)}}) {
    // This check can fail only because equality of rectangles tells -0.0 from 0.0.
    EXPECT_EQ(a.unite(b), Rect(-0.0f, 0, 1, 1)) << a << " with " << b;
  }
}

TEST(RectTest, WithLeftAndTopReplaceOneComponent) {
  EXPECT_EQ(kSquare.withTop(0), kSquare);
  EXPECT_EQ(kSquare.withTop(3), Rect(0, 3, 10, 10));
  EXPECT_EQ(kSquare.withLeft(-2), Rect(-2, 0, 10, 10));
}

TEST(RectTest, EqualityTakesNaNAsOneValueAndSignedZerosApart) {
  EXPECT_NE(Rect(0.0f, 0, 1, 1), Rect(-0.0f, 0, 1, 1));
  EXPECT_EQ(Rect(NAN, 0, 1, 1), Rect(-NAN, 0, 1, 1));
  // Equal values need equal hashes, so the NaN with another payload must hash like the usual one.
  EXPECT_EQ(Rect(NAN, 0, 1, 1).hashCode(), Rect(std::nanf("7"), 0, 1, 1).hashCode());
}

TEST(RectTest, HashFollowsTheComponentRecipe) {
  // h = 31*h + bits for each of left, top, width, height.
  std::uint32_t expected = 0;
  // The bit patterns of the floats 1 to 4. The sum is kept unsigned so that it wraps round, where
  // signed overflow would be undefined.
  for (std::uint32_t bits : {0x3f800000u, 0x40000000u, 0x40400000u, 0x40800000u}) expected = 31u * expected + bits;
  EXPECT_EQ(Rect(1, 2, 3, 4).hashCode(), static_cast<std::int32_t>(expected));
}

TEST(GeometryTextTest, RecordsPrintTheirComponentsInBrackets) {
  // Whole numbers keep one decimal, and an empty optional prints as null.
  EXPECT_EQ(Rect(72, 0.5f, 1, 2).toString(), "Rect[left=72.0, top=0.5, width=1.0, height=2.0]");
  EXPECT_EQ(Size(612, 792).toString(), "Size[width=612.0, height=792.0]");
  EXPECT_EQ(Position(1.25f, -3).toString(), "Position[x=1.25, y=-3.0]");
  EXPECT_EQ(Segment(0, 10).toString(), "Segment[start=0.0, length=10.0]");
  EXPECT_EQ(TocEntry("Intro", std::nullopt, std::nullopt, {}).toString(),
            "TocEntry[title=Intro, pageNumber=null, position=null, nestedTocEntries=[]]");
}

TEST(SegmentTest, TouchingSegmentsDoNotIntersect) {
  EXPECT_FALSE(Segment(0, 10).intersects(Segment(10, 5)));
  EXPECT_TRUE(Segment(0, 10).intersects(Segment(9, 5)));
  // The union reaches from 0 to 9 + 5 = 14.
  EXPECT_EQ(Segment(0, 10).unite(Segment(9, 5)), Segment(0, 14));
  EXPECT_EQ(Segment(0.0f, 1).unite(Segment(-0.0f, 1)), Segment(-0.0f, 1));
  EXPECT_EQ(Segment(-0.0f, 1).unite(Segment(0.0f, 1)), Segment(-0.0f, 1));
}

TEST(RotationTest, AnglesNamesAndTexts) {
  EXPECT_EQ(toString(Rotation::R_270), "270\u00B0");
  EXPECT_EQ(toString(Rotation::R_0), "0\u00B0");
  EXPECT_EQ(angle(Rotation::R_180), 180);
  EXPECT_EQ(rotationFromName("R_90"), Rotation::R_90);
  // Only the constant's name is accepted, not the angle.
  EXPECT_EQ(rotationFromName("90"), std::nullopt);
}

TEST(TocEntryTest, EqualityIsDeep) {
  TocEntry leaf("b", 2, pdf::PdfPoint{1, 2}, {});
  EXPECT_EQ(TocEntry("a", 1, pdf::PdfPoint{0, 0}, {leaf}), TocEntry("a", 1, pdf::PdfPoint{0, 0}, {leaf}));
  EXPECT_NE(TocEntry("a", 1, pdf::PdfPoint{0, 0}, {leaf}), TocEntry("a", 1, pdf::PdfPoint{0, 0}, {}));
  // A missing position is not the same as a position at the origin.
  EXPECT_NE(TocEntry("a", 1, std::nullopt, {}), TocEntry("a", 1, pdf::PdfPoint{0, 0}, {}));
}

}  // namespace
}  // namespace folivex::geom
