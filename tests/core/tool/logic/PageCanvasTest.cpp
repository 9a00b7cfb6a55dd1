/*
 * Checks how large a page is drawn in the window and where the pointer counts as being over it.
 * PageCanvas::layout takes the zoom type, the stored zoom, the image size and the viewport, and
 * returns a zoom percentage and a canvas size in whole pixels. The fit types first take the
 * borders off the view, and where the page overflows in the other direction, the scroll bar as
 * well.
 */
#include "tool/logic/PageCanvas.h"

#include <gtest/gtest.h>

namespace folivex::tool {
namespace {

using zef::lang::Decimal;
using ZoomType = PageCanvas::ZoomType;

TEST(PageCanvasTest, AnchorsOfSixteenGiveBordersOfThirtySix) {
  EXPECT_EQ(PageCanvas::defaultBorders(), (PageCanvas::Borders{16, 16, 36, 36}));
  // The first two values are rounded to whole pixels (15.5 to 16, 16.4 to 16); the last two grow
  // by 20, so 10 gives 30 and 0 gives 20.
  EXPECT_EQ(PageCanvas::borders(15.5, 16.4, 10.0, 0.0), (PageCanvas::Borders{16, 16, 30, 20}));
}

struct LayoutCase {
  const char* name;
  ZoomType type;
  // Decides the result for PERCENTAGE and for an empty image. The other types compute their own
  // zoom, so "50" with ACTUAL at 72 dpi still gives 100.00.
  const char* stored;
  int imageWidth;
  int imageHeight;
  double viewWidth;
  double viewHeight;
  double dpi;
  // Expected zoom, rounded to two decimals. The canvas size is worked out from it: 133.33 % of 576
  // is 767.98, which gives 768.
  const char* zoom;
  int width;
  int height;
};

class PageCanvasLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(PageCanvasLayoutTest, ZoomAndCanvasSize) {
  const LayoutCase& c = GetParam();
  PageCanvas::Viewport viewport{c.viewWidth, c.viewHeight, 15.0, 15.0, c.dpi};
  // FIT_WIDTH in an 800 x 600 view starts from 800 - 36 = 764 pixels. The page would then be 1146
  // high and overflow, so 15 more go to the scroll bar: 749 / 576 is 130.03 %. In a view 1300
  // high, 1146 + 36 fits and the 764 stay. FIT_PAGE makes no such correction.
  PageCanvas::Layout layout = PageCanvas::layout(c.type, Decimal::parse(c.stored), c.imageWidth, c.imageHeight,
                                                 viewport, PageCanvas::defaultBorders());
  EXPECT_EQ(layout.zoomPercentage, Decimal::parse(c.zoom)) << layout.zoomPercentage.toString();
  EXPECT_EQ(layout.width, c.width);
  EXPECT_EQ(layout.height, c.height);
}

// Portrait pages are 576 × 864, landscape ones 864 × 576; the scroll bars are 15 wide.
INSTANTIATE_TEST_SUITE_P(
    Types, PageCanvasLayoutTest,
    ::testing::Values(
        LayoutCase{"PercentageKeepsTheStoredZoom", ZoomType::PERCENTAGE, "133.33", 576, 864, 800, 600, 96, "133.33",
                   768, 1152},
        LayoutCase{"PercentageIsNotClampedHere", ZoomType::PERCENTAGE, "5", 576, 864, 800, 600, 96, "5", 29, 43},
        LayoutCase{"ActualFollowsTheScreenDensity", ZoomType::ACTUAL, "100", 576, 864, 800, 600, 96, "133.33", 768,
                   1152},
        LayoutCase{"ActualAtSeventyTwoDpi", ZoomType::ACTUAL, "50", 576, 864, 800, 600, 72, "100.00", 576, 864},
        LayoutCase{"FitWidthMakesRoomForTheVerticalScrollBar", ZoomType::FIT_WIDTH, "100", 576, 864, 800, 600, 96,
                   "130.03", 749, 1123},
        LayoutCase{"FitWidthWithoutOverflow", ZoomType::FIT_WIDTH, "100", 576, 864, 800, 1300, 96, "132.64", 764,
                   1146},
        // A window squeezed below the borders leaves a pixel to fit, never a negative zoom.
        LayoutCase{"FitWidthInAViewNarrowerThanItsBorders", ZoomType::FIT_WIDTH, "100", 576, 864, 20, 600, 96, "0.17",
                   1, 1},
        LayoutCase{"FitHeightInAViewLowerThanItsBorders", ZoomType::FIT_HEIGHT, "100", 576, 864, 800, 20, 96, "0.12",
                   1, 1},
        LayoutCase{"FitHeightPortraitFits", ZoomType::FIT_HEIGHT, "100", 576, 864, 800, 600, 96, "65.28", 376, 564},
        LayoutCase{"FitHeightMakesRoomForTheHorizontalScrollBar", ZoomType::FIT_HEIGHT, "100", 864, 576, 600, 800, 96,
                   "130.03", 1123, 749},
        LayoutCase{"FitPagePortraitFitsTheHeight", ZoomType::FIT_PAGE, "100", 576, 864, 800, 600, 96, "65.28", 376,
                   564},
        LayoutCase{"FitPageLandscapeFitsTheWidth", ZoomType::FIT_PAGE, "100", 864, 576, 800, 600, 96, "88.43", 764,
                   509},
        LayoutCase{"FitPageLandscapeMakesNoCorrection", ZoomType::FIT_PAGE, "100", 864, 576, 800, 300, 96, "88.43",
                   764, 509},
        LayoutCase{"FitPageSquareFitsTheHeight", ZoomType::FIT_PAGE, "100", 500, 500, 800, 600, 96, "112.80", 564,
                   564},
        LayoutCase{"EmptyImageKeepsTheZoom", ZoomType::FIT_PAGE, "62.50", 0, 0, 800, 600, 96, "62.50", 0, 0}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(PageCanvasTest, ContextMenuOnlyOverThePageEdgesIncluded) {
  const PageCanvas::Borders borders = PageCanvas::defaultBorders();
  EXPECT_TRUE(PageCanvas::isOnPage(borders, 576, 864, 16, 16));
  // The far corner of the page: 16 + 576 = 592 and 16 + 864 = 880, with the edges themselves
  // included.
  EXPECT_TRUE(PageCanvas::isOnPage(borders, 576, 864, 592, 880));
  EXPECT_TRUE(PageCanvas::isOnPage(borders, 576, 864, 300, 400));
  EXPECT_FALSE(PageCanvas::isOnPage(borders, 576, 864, 15.5, 400));
  EXPECT_FALSE(PageCanvas::isOnPage(borders, 576, 864, 300, 880.5));
  // A page without an image has no area, so a point just past the offset of 16 is outside.
  EXPECT_FALSE(PageCanvas::isOnPage(borders, 0, 0, 17, 17));
}

}  // namespace
}  // namespace folivex::tool
