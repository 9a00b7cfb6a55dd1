/*
 * Works out how large a page image is drawn and whether a point falls on it. The borders come
 * first: layout takes their width and height off the viewport to find the room for a fit, and
 * isOnPage uses their left and top as the canvas's corner. Callers should pass the same borders to
 * both, and give isOnPage the size that layout returned.
 */
#include "tool/logic/PageCanvas.h"

#include <algorithm>
#include <cmath>

#include "geom/Position.h"
#include "geom/Rect.h"
#include "tool/logic/ZoomPercentage.h"

namespace folivex::tool {

PageCanvas::Borders PageCanvas::borders(double leftAnchor, double topAnchor, double rightAnchor, double bottomAnchor) {
  Borders result;
  result.left = roundHalfUp(leftAnchor);
  result.top = roundHalfUp(topAnchor);
  result.width = roundHalfUp(rightAnchor) + result.left + 4;
  result.height = roundHalfUp(bottomAnchor) + result.top + 4;
  return result;
}

// Halves go up for negative values too: 2.5 gives 3 and -2.5 gives -2, where std::round would give
// -3.
int PageCanvas::roundHalfUp(double x) { return static_cast<int>(std::floor(x + 0.5)); }

PageCanvas::Layout PageCanvas::layout(ZoomType type, const Decimal& storedPercentage, int imageWidth,
                                      int imageHeight, const Viewport& viewport, const Borders& borders) {
  const double iw = imageWidth;
  const double ih = imageHeight;
  auto scaled = [](const Decimal& z, double size) { return roundHalfUp(size * z.toDouble() / 100); };
  auto percentage = [&](const Decimal& z) { return Layout{z, scaled(z, iw), scaled(z, ih)}; };
  // No pixels to fit: a fit would divide by zero, so the view keeps its zoom and shows nothing.
  if (imageWidth <= 0 || imageHeight <= 0) return Layout{storedPercentage, 0, 0};

  // A view squeezed below its borders still has one pixel to fit: a fit never turns negative.
  auto fitWidth = [&](int aw) {
    aw = std::max(aw, 1);
    Decimal z = ZoomPercentage::toZoomPercentage(aw / iw);
    // The fitted side keeps its exact pixel count and only the other side is derived from the
    // zoom. An image of 600 × 800 fitted to 300 gives 50 % and a height of 400.
    return Layout{z, aw, roundHalfUp(z.toDouble() * ih / 100)};
  };
  auto fitHeight = [&](int ah) {
    ah = std::max(ah, 1);
    Decimal z = ZoomPercentage::toZoomPercentage(ah / ih);
    return Layout{z, roundHalfUp(z.toDouble() * iw / 100), ah};
  };

  switch (type) {
    case ZoomType::PERCENTAGE:
      return percentage(storedPercentage);
    case ZoomType::ACTUAL:
      // The ratio is screen pixels per point: 96 dpi gives about 133 %.
      return percentage(ZoomPercentage::toZoomPercentage(viewport.screenDpi / 72.0));
    case ZoomType::FIT_WIDTH: {
      int aw = roundHalfUp(viewport.width) - borders.width;
      Layout result = fitWidth(aw);
      // A vertical scroll bar will show: make room for it so that no horizontal one is needed.
      if (viewport.height - borders.height < result.height) {
        // Corrected once, without a second test. For an image of 600 × 800 in a view of 636 × 500
        // with borders of 36, aw is 600 and the height 800 exceeds 464; a bar of 15 then leaves a
        // width of 585.
        result = fitWidth(static_cast<int>(aw - viewport.verticalScrollBarWidth));
      }
      return result;
    }
    case ZoomType::FIT_HEIGHT: {
      int ah = roundHalfUp(viewport.height) - borders.height;
      Layout result = fitHeight(ah);
      if (viewport.width - borders.width < result.width) {
        result = fitHeight(static_cast<int>(ah - viewport.horizontalScrollBarHeight));
      }
      return result;
    }
    case ZoomType::FIT_PAGE:
      // A square image is not landscape, so it is fitted to the height.
      if (ih < iw) return fitWidth(roundHalfUp(viewport.width) - borders.width);
      return fitHeight(roundHalfUp(viewport.height) - borders.height);
  }
  // Reached only when type holds none of the values above.
  return percentage(storedPercentage);
}

bool PageCanvas::isOnPage(const Borders& borders, int width, int height, double x, double y) {
  // The size is that of the canvas itself; the borders' width and height play no part here.
  geom::Rect canvas(static_cast<float>(borders.left), static_cast<float>(borders.top), static_cast<float>(width),
                    static_cast<float>(height));
  return canvas.includes(geom::Position(static_cast<float>(x), static_cast<float>(y)));
}

}  // namespace folivex::tool
