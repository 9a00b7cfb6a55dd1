/*
 * Feeds small hand-written content streams to Utils::getPageItemsBounds and checks which items
 * come back, in what order and with which boxes. page() wraps a stream in a one-page document
 * whose resources hold the font, image and form the streams name, so the content constants can be
 * joined freely. Tests of order reduce the result to its kinds with kinds(), while the
 * parameterized suites check the box of a single item or the effect of a limit. Expected boxes are
 * measured from the top-left corner of the crop box with y growing downwards, so box tops come
 * from subtracting user-space y from the crop top.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Utils.h"
#include "pdf/PdfDocument.h"
#include "support/PdfFixtureWriter.h"

namespace folivex {
namespace {

using data::PageItemData;
using geom::Rect;
using geom::Rotation;
using pdf::PdfDocument;
using test::FixtureBox;
using test::PdfFixtureWriter;
using Type = PageItemData::PageItemType;

// Item kinds and their places on a letter page (crop space = user space flipped, H = 792).
const std::string kPath = "10 20 m 110 70 l S\n";                           // (10, 722, 100, 50)
// An image fills the unit square, so this matrix spans x 200 to 300 and y 300 to 350 in user
// space. The box top is 792 - 350 = 442.
const std::string kImage = "q 100 0 0 50 200 300 cm /Im1 Do Q\n";           // (200, 442, 100, 50)
// The negative x scale runs from 300 back to 200, so the box must be normalized to a positive
// width to match the one above.
const std::string kMirroredImage = "q -100 0 0 50 300 300 cm /Im1 Do Q\n";  // the same box
// A quarter turn: x = 250 - 50v covers 200 to 250 and y = 300 + 100u covers 300 to 400. Width and
// height swap, and the top is 792 - 400 = 392.
const std::string kTurnedImage = "q 0 100 -50 0 250 300 cm /Im1 Do Q\n";    // (200, 392, 50, 100)
// Helvetica widths of H, e, l, l, o add up to 722 + 556 + 222 + 222 + 556 = 2278 thousandths, or
// 22.78 points at size 10. The ascent of 800 lifts the top 8 points above the baseline: 792 - 708
// = 84.
const std::string kText = "BT /F2 10 Tf 72 700 Td (Hello) Tj ET\n";          // (72, 84, 22.78, 10)
const std::string kForm = "q 1 0 0 1 300 400 cm /Fm1 Do Q\n";               // its path: (300, 382, 10, 10)
// The length 4 is passed explicitly because the first sample is a zero byte, which would otherwise
// end the string at once. Two by two gray samples of 8 bits need exactly these 4 bytes.
const std::string kInlineImage = std::string("q 20 0 0 20 400 100 cm BI /W 2 /H 2 /CS /G /BPC 8 ID ") +
                                 std::string("\x00\x40\x80\xff", 4) + " EI Q\n";  // (400, 672, 20, 20)
// Text mode 3 neither fills nor strokes. It is set without q and Q, so it also stays in force for
// text appended after this constant.
const std::string kInvisibleText = "BT 3 Tr /F2 10 Tf 72 600 Td (Hidden) Tj ET\n";
const std::string kClip = "q 0 0 100 100 re W n Q\n";
const std::string kBlankText = "BT /F2 10 Tf 72 500 Td (   ) Tj ET\n";

// The resource names must match those used in the content constants. The font metrics 800 and -200
// fix the height of the text boxes.
PdfDocument page(const std::string& content, std::optional<FixtureBox> cropBox = std::nullopt) {
  PdfFixtureWriter w;
  const int font = w.addStandardFont("Helvetica", 800, -200);
  const int image = w.addImage(2, 2);
  const int form = w.addForm({0, 0, 50, 50}, "0 0 m 10 10 l S");
  w.addPage({.cropBox = cropBox,
             .content = content,
             .resources = "/Font << /F2 " + PdfFixtureWriter::ref(font) + " >> /XObject << /Im1 " +
                          PdfFixtureWriter::ref(image) + " /Fm1 " + PdfFixtureWriter::ref(form) + " >>"});
  return PdfDocument::open(w.build());
}

std::vector<Type> kinds(const std::vector<Utils::PageItem>& items) {
  std::vector<Type> out;
  for (const auto& item : items) out.push_back(item.first);
  return out;
}

TEST(UtilsPageItemsTest, AnEmptyPageHasNoItems) {
  EXPECT_TRUE(Utils::getPageItemsBounds(page(""), 1, Rotation::R_0, true, std::nullopt).empty());
}

// Eight pieces of content give seven items, since the clip drops out. The form is reported through
// the path inside it and not as an item of its own.
TEST(UtilsPageItemsTest, ReportsEveryKindInContentOrder) {
  // Clipping paths paint nothing; invisible and blank text count like any text.
  const PdfDocument d = page(kPath + kImage + kText + kForm + kInlineImage + kInvisibleText + kClip + kBlankText);
  EXPECT_EQ(kinds(Utils::getPageItemsBounds(d, 1, Rotation::R_0, true, std::nullopt)),
            (std::vector<Type>{Type::GRAPHICS, Type::IMAGE, Type::TEXT, Type::GRAPHICS, Type::IMAGE, Type::TEXT,
                               Type::TEXT}));
  // Without paths, lines and shapes (also inside forms) give nothing.
  EXPECT_EQ(kinds(Utils::getPageItemsBounds(d, 1, Rotation::R_0, false, std::nullopt)),
            (std::vector<Type>{Type::IMAGE, Type::TEXT, Type::IMAGE, Type::TEXT, Type::TEXT}));
}

// The content must yield exactly one item, because the test stops when the count differs.
struct BoundsCase {
  const char* name;
  std::string content;
  Type type;
  Rect bounds;
};

const BoundsCase kBoundsCases[] = {
    {"Path", kPath, Type::GRAPHICS, {10, 722, 100, 50}},
    {"Image", kImage, Type::IMAGE, {200, 442, 100, 50}},
    {"MirroredImage", kMirroredImage, Type::IMAGE, {200, 442, 100, 50}},
    {"TurnedImage", kTurnedImage, Type::IMAGE, {200, 392, 50, 100}},
    {"PathInsideAForm", kForm, Type::GRAPHICS, {300, 382, 10, 10}},
    {"InlineImage", kInlineImage, Type::IMAGE, {400, 672, 20, 20}},
    // The box spans ascent to descent of the font descriptor: 10 points at size 10.
    {"Text", kText, Type::TEXT, {72, 84, 22.78f, 10}},
};

class UtilsPageItemBoundsTest : public ::testing::TestWithParam<BoundsCase> {};

// The comparison allows a small tolerance since boxes such as the text's are computed in floating
// point and need not hit 22.78 exactly.
TEST_P(UtilsPageItemBoundsTest, GivesTheItemsBoxInCropSpace) {
  const auto items = Utils::getPageItemsBounds(page(GetParam().content), 1, Rotation::R_0, true, std::nullopt);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].first, GetParam().type);
  const Rect& b = items[0].second;
  const Rect& e = GetParam().bounds;
  EXPECT_NEAR(b.left(), e.left(), 1e-3);
  EXPECT_NEAR(b.top(), e.top(), 1e-3);
  EXPECT_NEAR(b.width(), e.width(), 1e-3);
  EXPECT_NEAR(b.height(), e.height(), 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Kinds, UtilsPageItemBoundsTest, ::testing::ValuesIn(kBoundsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A lone move followed by a stroke draws no segment, so there is no extent to report.
TEST(UtilsPageItemsTest, APathWithoutPointsGivesNoItem) {
  EXPECT_TRUE(Utils::getPageItemsBounds(page("10 10 m S\n"), 1, Rotation::R_0, true, std::nullopt).empty());
}

struct LimitCase {
  const char* name;
  Rect limit;
  bool kept;
};

// The image lies at (200, 442, 100, 50).
const LimitCase kLimitCases[] = {
    {"TouchesTheRightEdge", {300, 442, 50, 50}, false},
    {"TouchesTheTopEdge", {200, 400, 100, 42}, false},
    {"TouchesACorner", {300, 492, 10, 10}, false},
    {"OverlapsByHalfAPoint", {299.5f, 400, 50, 50}, true},
    {"HoldsIt", {0, 0, 612, 792}, true},
    {"LiesInsideIt", {250, 450, 1, 1}, true},
};

class UtilsPageItemsLimitTest : public ::testing::TestWithParam<LimitCase> {};

// Sharing an edge or a corner is not enough. The image ends at x = 300, so a limit starting at 300
// drops it, while one starting at 299.5 overlaps by half a point and keeps it.
TEST_P(UtilsPageItemsLimitTest, KeepsItemsThatStrictlyIntersectTheLimitWhole) {
  const auto items = Utils::getPageItemsBounds(page(kImage), 1, Rotation::R_0, true, GetParam().limit);
  if (!GetParam().kept) {
    EXPECT_TRUE(items.empty());
    return;
  }
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].second, Rect(200, 442, 100, 50));  // never clipped to the limit
}

INSTANTIATE_TEST_SUITE_P(Limits, UtilsPageItemsLimitTest, ::testing::ValuesIn(kLimitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UtilsPageItemsTest, ItemsOutsideTheCropBoxAreReportedWithoutALimit) {
  // Crop box (150, 250, 300, 300): the image's user box (200, 300) is 50 right of its left edge
  // and 200 below its top (550); the path lies left of and below it.
  const auto items =
      Utils::getPageItemsBounds(page(kImage + kPath, FixtureBox{150, 250, 300, 300}), 1, Rotation::R_0, true, {});
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].second, Rect(50, 200, 100, 50));
  // The path's box starts at 10 - 150 = -140 and its top is 550 - 70 = 480, so negative and
  // oversized coordinates pass through unchanged.
  EXPECT_EQ(items[1].second, Rect(-140, 480, 100, 50));
}

TEST(UtilsPageItemsTest, ALayoutRotationTurnsTheBoundsAndKeepsTheOrder) {
  const PdfDocument d = page(kPath + kImage + kTurnedImage + kText);
  const auto upright = Utils::getPageItemsBounds(d, 1, Rotation::R_0, true, std::nullopt);
  for (Rotation rotation : {Rotation::R_90, Rotation::R_180, Rotation::R_270}) {
    const auto turned = Utils::getPageItemsBounds(d, 1, rotation, true, std::nullopt);
    // Equal kinds also mean equal lengths, which makes indexing both lists below valid.
    ASSERT_EQ(kinds(turned), kinds(upright));
    for (std::size_t i = 0; i < turned.size(); ++i) {
      // The size given to rotate is that of the upright page, also for the quarter turns that swap
      // width and height.
      EXPECT_EQ(turned[i].second, Utils::rotate(upright[i].second, {612, 792}, geom::angle(rotation)))
          << i << " at " << geom::angle(rotation);
    }
  }
}

TEST(UtilsPageItemsTest, ChecksThePageNumberBeforeReadingContent) {
  const PdfDocument d = page(kImage);
  // The document has one page, so 0 and 2 are the nearest numbers on either side of the valid
  // range.
  for (int pageNumber : {0, 2}) {
    try {
      Utils::getPageItemsBounds(d, pageNumber, Rotation::R_0, true, std::nullopt);
      ADD_FAILURE() << pageNumber;
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "The validated expression is false");
    }
  }
}

}  // namespace
}  // namespace folivex
