#pragma once

#include "tool/ProjectSettings.h"
#include "zef/lang/Decimal.h"

namespace folivex::tool {

// Where the page image sits in the page view and how large it is drawn for each zoom type.
// One image pixel is one point of crop space (page images are rendered at 72 dpi).
class PageCanvas {
 public:
  using Decimal = zef::lang::Decimal;
  using ZoomType = ProjectSettings::ZoomType;

  // The canvas's offset in the view and the room the view takes around it.
  struct Borders {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Borders&) const = default;
  };

  // The scroll area around the view: its size, the scroll bars' thickness, the screen's density.
  struct Viewport {
    double width = 0;
    double height = 0;
    double verticalScrollBarWidth = 0;
    double horizontalScrollBarHeight = 0;
    double screenDpi = 72;
  };

  // The zoom a redraw used (stored back as the view's zoom percentage) and the canvas size.
  struct Layout {
    Decimal zoomPercentage;
    int width = 0;
    int height = 0;
    bool operator==(const Layout&) const = default;
  };

  static constexpr double PAGE_ANCHOR = 16.0;
  static constexpr int PAGE_IMAGE_DPI = 72;

  // From the canvas's four anchors: left and top rounded half up; the borders are the far
  // anchor plus the near one plus 4 (anchors of 16 give 16, 16, 36, 36).
  static Borders borders(double leftAnchor, double topAnchor, double rightAnchor, double bottomAnchor);
  static Borders defaultBorders() { return borders(PAGE_ANCHOR, PAGE_ANCHOR, PAGE_ANCHOR, PAGE_ANCHOR); }

  // x rounded half up to an integer: floor(x + 0.5).
  static int roundHalfUp(double x);

  // The canvas for an image of imageWidth × imageHeight pixels. PERCENTAGE draws at the stored
  // percentage, ACTUAL at the screen's density; FIT_WIDTH and FIT_HEIGHT fill the view's width
  // (height) and give up one scroll bar's room when the other side overflows; FIT_PAGE fits a
  // landscape page to the width and any other to the height, with no correction. An image
  // without pixels keeps the stored percentage and gives an empty canvas.
  static Layout layout(ZoomType type, const Decimal& storedPercentage, int imageWidth, int imageHeight,
                       const Viewport& viewport, const Borders& borders);

  // Whether a point of the page view (its own coordinates, so scrolling does not matter)
  // lies on the canvas of width × height at the borders' offset, edges included.
  static bool isOnPage(const Borders& borders, int width, int height, double x, double y);
};

}  // namespace folivex::tool
