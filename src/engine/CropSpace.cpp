/*
 * Maps PDF rectangles and points, whose y runs up, to page coordinates whose y runs down.
 * Rectangles are flipped, turned by the total angle and then shifted by the turned crop box's
 * corner. The matrices compose the same steps in the same order, so a change to one path has to be
 * made in the other as well.
 */
#include "engine/CropSpace.h"

#include <stdexcept>

namespace folivex::engine {

using geom::Position;
using geom::Rect;
using geom::Size;

namespace {

// The remainder takes the sign of the dividend in C++, so 360 is added before the second one: -90
// becomes 270, and 450 becomes 90.
int reduce(int angle) { return ((angle % 360) + 360) % 360; }

[[noreturn]] void notQuarterTurn() { throw std::invalid_argument("Rotation must a multiple of 90!"); }

}  // namespace

CropSpace::CropSpace(const pdf::PdfRectangle& mediaBox, const pdf::PdfRectangle& cropBox, int ownRotation,
                     geom::Rotation pageRotation)
    : cropBox_(cropBox),
      fullWidth_(mediaBox.x + mediaBox.width),
      fullHeight_(mediaBox.y + mediaBox.height),
      angle_(ownRotation + geom::angle(pageRotation)) {}

Rect CropSpace::rotate(const Rect& rect, const Size& size, int angle) {
  const float w = size.width();
  const float h = size.height();
  switch (reduce(angle)) {
    case 0:
      return rect;
    case 90:
      // The old bottom-left corner becomes the new top-left one. In an area of 600 by 800, the
      // rectangle at (10, 20) of 30 by 40 moves to (740, 10) and measures 40 by 30.
      return {h - (rect.top() + rect.height()), rect.left(), rect.height(), rect.width()};
    case 180:
      return {w - (rect.left() + rect.width()), h - (rect.top() + rect.height()), rect.width(), rect.height()};
    case 270:
      return {rect.top(), w - (rect.left() + rect.width()), rect.height(), rect.width()};
    default:
      notQuarterTurn();
  }
}

Rect CropSpace::actualBounds(const pdf::PdfRectangle& rect) const {
  // A PDF rectangle's y is its lower edge, so its top is found from y + height: with a full height
  // of 800, y 700 and height 20 give a top of 80.
  const Rect unturned(rect.x, fullHeight_ - (rect.y + rect.height), rect.width, rect.height);
  return rotate(unturned, Size(fullWidth_, fullHeight_), angle_);
}

Rect CropSpace::actualCropBox() const { return actualBounds(cropBox_); }

Rect CropSpace::cropBounds(const pdf::PdfRectangle& rect) const {
  const Rect a = actualBounds(rect);
  // Both rectangles are already turned here, so a plain subtraction of corners holds for every
  // quarter turn.
  const Rect c = actualCropBox();
  return {a.left() - c.left(), a.top() - c.top(), a.width(), a.height()};
}

Position CropSpace::cropPosition(const pdf::PdfPoint& position) const {
  // A point goes through as a rectangle without size, so that it follows the same flip, turn and
  // shift as the rectangles.
  const Rect r = cropBounds({static_cast<float>(position.x), static_cast<float>(position.y), 0, 0});
  return {r.left(), r.top()};
}

Size CropSpace::cropPageSize() const {
  const Rect c = actualCropBox();
  return {c.width(), c.height()};
}

Size CropSpace::fullPageSize() const {
  // Unreduced on purpose: a sum of 360 is a multiple of 180 and keeps the sides.
  return angle_ % 180 == 0 ? Size(fullWidth_, fullHeight_) : Size(fullHeight_, fullWidth_);
}

pdf::PdfMatrix CropSpace::fullPageMatrix() const {
  const double w = fullWidth_;
  const double h = fullHeight_;
  // y down from the unturned top edge H ...
  const pdf::PdfMatrix flip{1, 0, 0, -1, 0, h};
  // ... then the clockwise quarter turns of rotate(), as point mappings.
  pdf::PdfMatrix turn;
  // Points need no width or height term, unlike the rectangles in rotate(). At 90 the flip and the
  // turn together take the user point (x, y) to (y, x).
  switch (reduce(angle_)) {
    case 0:
      break;
    case 90:  // (x, y) -> (H - y, x)
      turn = {0, 1, -1, 0, h, 0};
      break;
    case 180:  // (x, y) -> (W - x, H - y)
      turn = {-1, 0, 0, -1, w, h};
      break;
    case 270:  // (x, y) -> (y, W - x)
      turn = {0, -1, 1, 0, 0, w};
      break;
    default:
      notQuarterTurn();
  }
  return flip.then(turn);
}

pdf::PdfMatrix CropSpace::cropMatrix() const {
  const Rect c = actualCropBox();
  // The shift comes last because the crop corner is measured in turned space. It is the
  // single-precision corner that cropBounds() subtracts.
  return fullPageMatrix().then({1, 0, 0, 1, -static_cast<double>(c.left()), -static_cast<double>(c.top())});
}

}  // namespace folivex::engine
