#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "Utils.h"
#include "pdf/PdfDocument.h"
#include "pdf/PdfPage.h"
#include "support/PdfFixtureWriter.h"

namespace folivex {
namespace {

using geom::Position;
using geom::Rect;
using geom::Rotation;
using geom::Size;
using pdf::PdfDocument;
using test::FixtureBox;
using test::PdfFixtureWriter;

// Page 1: letter, crop box inset by half an inch, no rotation.
// Page 2: the same with its own /Rotate 90.
// Pages 3 and 4 sit under a page tree node with /Rotate 270 and an offset media box: page 3
// inherits both, page 4 overrides the rotation with -90 (which is 270 too).
PdfDocument geometryDocument() {
  PdfFixtureWriter w;
  w.addPage({.cropBox = FixtureBox{36, 36, 540, 720}});
  w.addPage({.cropBox = FixtureBox{36, 36, 540, 720}, .rotate = 90});
  const int node = w.addPageTreeNode("/Rotate 270 /MediaBox [10 20 610 820]");
  w.addPage({.mediaBox = std::nullopt, .parent = node});
  w.addPage({.mediaBox = std::nullopt, .rotate = -90, .parent = node});
  return PdfDocument::open(w.build());
}

const pdf::PdfRectangle kHeading{100, 700, 200, 50};

struct PageCase {
  const char* name;
  int page;
  Rotation layout;
  Rect actualCropBox;
  Rect cropBounds;  // of kHeading
  Size cropPageSize;
  Size fullPageSize;
  Position position;  // of kHeading's lower-left corner
};

const PageCase kPageCases[] = {
    {"Plain", 1, Rotation::R_0, {36, 36, 540, 720}, {64, 6, 200, 50}, {540, 720}, {612, 792}, {64, 56}},
    {"PlainR90", 1, Rotation::R_90, {36, 36, 720, 540}, {664, 64, 50, 200}, {720, 540}, {792, 612}, {664, 64}},
    {"OwnRotation", 2, Rotation::R_0, {36, 36, 720, 540}, {664, 64, 50, 200}, {720, 540}, {792, 612}, {664, 64}},
    // 90 + 270 = 360: as unturned, and the full page is not swapped.
    {"OwnRotationUndone", 2, Rotation::R_270, {36, 36, 540, 720}, {64, 6, 200, 50}, {540, 720}, {612, 792},
     {64, 56}},
    // W = 610 and H = 820 (not 600 and 800): at 270 the heading's top is 610 - 300.
    {"InheritedRotationAndOffsetBox", 3, Rotation::R_0, {0, 0, 800, 600}, {70, 310, 50, 200}, {800, 600},
     {820, 610}, {120, 510}},
    {"NegativeOwnRotation", 4, Rotation::R_0, {0, 0, 800, 600}, {70, 310, 50, 200}, {800, 600}, {820, 610},
     {120, 510}},
};

class UtilsPagesGeometryTest : public ::testing::TestWithParam<PageCase> {
 protected:
  static void SetUpTestSuite() { document_ = new PdfDocument(geometryDocument()); }
  static void TearDownTestSuite() { delete document_; }
  static PdfDocument* document_;
};

PdfDocument* UtilsPagesGeometryTest::document_ = nullptr;

TEST_P(UtilsPagesGeometryTest, MapsThePageIntoCropSpace) {
  const PageCase& c = GetParam();
  const PdfDocument& d = *document_;
  EXPECT_EQ(Utils::getActualCropBox(d, c.page, c.layout), c.actualCropBox);
  EXPECT_EQ(Utils::getCropBounds(d, c.page, c.layout, kHeading), c.cropBounds);
  EXPECT_EQ(Utils::getCropPageSize(d, c.page, c.layout), c.cropPageSize);
  EXPECT_EQ(Utils::getFullPageSize(d, c.page, c.layout), c.fullPageSize);
  const Rect a = Utils::getActualBounds(d, c.page, c.layout, kHeading);
  EXPECT_EQ(Rect(a.left() - c.actualCropBox.left(), a.top() - c.actualCropBox.top(), a.width(), a.height()),
            c.cropBounds);
  EXPECT_EQ(Utils::getCropPosition(d, c.page, c.layout, {kHeading.x, kHeading.y}), c.position);
}

INSTANTIATE_TEST_SUITE_P(Pages, UtilsPagesGeometryTest, ::testing::ValuesIn(kPageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UtilsPagesTest, TheCropBoxTopLeftCornerIsTheOrigin) {
  const PdfDocument d = geometryDocument();
  EXPECT_EQ(Utils::getCropPosition(d, 1, Rotation::R_0, {36, 756}), Position(0, 0));
  // The media box's top-left corner in user space is (10, 820), not (0, 800).
  EXPECT_EQ(Utils::getCropPosition(d, 3, Rotation::R_90, {10, 820}), Position(0, 0));
}

TEST(UtilsPagesTest, EveryFunctionChecksThePageNumberFirst) {
  const PdfDocument d = geometryDocument();
  const std::function<void(int)> calls[] = {
      [&](int p) { Utils::getActualBounds(d, p, Rotation::R_0, kHeading); },
      [&](int p) { Utils::getActualCropBox(d, p, Rotation::R_0); },
      [&](int p) { Utils::getCropBounds(d, p, Rotation::R_0, kHeading); },
      [&](int p) { Utils::getCropPageSize(d, p, Rotation::R_0); },
      [&](int p) { Utils::getCropPosition(d, p, Rotation::R_0, {0, 0}); },
      [&](int p) { Utils::getFullPageSize(d, p, Rotation::R_0); },
  };
  for (const auto& call : calls) {
    for (int page : {0, 5, -1}) {
      try {
        call(page);
        ADD_FAILURE() << "page " << page << " was accepted";
      } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "The validated expression is false");
      }
    }
    EXPECT_NO_THROW(call(4));
  }
}

TEST(UtilsPagesTest, ADocumentHandleWithoutDocumentIsAMissingArgument) {
  const PdfDocument none(nullptr);
  try {
    Utils::getCropPageSize(none, 1, Rotation::R_0);
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "pdfDocument is marked non-null but is null");
  }
}

// An own rotation that is no quarter turn is taken as the nearest one, as the renderer draws the
// page, so that analysis and export agree with the page images instead of failing.
TEST(UtilsPagesTest, AnOwnRotationThatIsNoQuarterTurnIsTheNearestOne) {
  const std::pair<int, int> cases[] = {{45, 90}, {44, 0}, {135, 180}, {-45, 0}, {-46, 270}, {315, 0}, {450, 90}, {2147483647, 90}};
  for (const auto& [rotate, quarter] : cases) {
    SCOPED_TRACE(rotate);
    PdfFixtureWriter w;
    w.addPage({.rotate = rotate});
    const PdfDocument d = PdfDocument::open(w.build());
    EXPECT_EQ(d.page(1).rotation(), quarter);
    const geom::Size size = Utils::getCropPageSize(d, 1, Rotation::R_0);
    EXPECT_EQ(size.width(), quarter % 180 == 0 ? 612 : 792);
  }
}

}  // namespace
}  // namespace folivex
