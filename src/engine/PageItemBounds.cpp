/*
 * Computes upright bounding rectangles in single precision for the text, images and paths of a
 * page. Text and image bounds come from one call each, while a PathBox gathers the points of a
 * path through add() and gives their box at the end. Results are a lower-left corner with a width
 * and a height.
 */
#include "engine/PageItemBounds.h"

#include <algorithm>

namespace folivex::engine {

using pdf::PdfMatrix;
using pdf::PdfPoint;
using pdf::PdfRectangle;

namespace {

struct Box {
  float minX, minY, maxX, maxY;
};

// The two points may come in either order, as when a line runs leftwards or is turned, so both
// axes are sorted.
Box lineBox(const PdfPoint& p, const PdfPoint& q) {
  const float x1 = static_cast<float>(p.x), y1 = static_cast<float>(p.y);
  const float x2 = static_cast<float>(q.x), y2 = static_cast<float>(q.y);
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

}  // namespace

PdfRectangle PageItemBounds::textBounds(const PdfPoint& ascentStart, const PdfPoint& ascentEnd,
                                        const PdfPoint& descentStart, const PdfPoint& descentEnd) {
  const Box a = lineBox(ascentStart, ascentEnd);
  const Box d = lineBox(descentStart, descentEnd);
  const float minX = std::min(a.minX, d.minX), minY = std::min(a.minY, d.minY);
  const float maxX = std::max(a.maxX, d.maxX), maxY = std::max(a.maxY, d.maxY);
  return {minX, minY, maxX - minX, maxY - minY};
}

PdfRectangle PageItemBounds::imageBounds(const PdfMatrix& m) {
  const float a = static_cast<float>(m.a), b = static_cast<float>(m.b), c = static_cast<float>(m.c);
  const float d = static_cast<float>(m.d), e = static_cast<float>(m.e), f = static_cast<float>(m.f);
  // The image is the unit square under the matrix, so its corners lie at e, e + a, e + c and e + a
  // + c. Taking only the negative terms gives the least x: a = -100, c = 0 and e = 300 give x 200
  // and right 300.
  const float x = e + std::min(a, 0.0f) + std::min(c, 0.0f);
  const float right = e + std::max(a, 0.0f) + std::max(c, 0.0f);
  const float y = f + std::min(b, 0.0f) + std::min(d, 0.0f);
  const float top = f + std::max(b, 0.0f) + std::max(d, 0.0f);
  return {x, y, right - x, top - y};
}

PageItemBounds::PathBox::PathBox(const PdfMatrix& m)
    : a_(static_cast<float>(m.a)),
      b_(static_cast<float>(m.b)),
      c_(static_cast<float>(m.c)),
      d_(static_cast<float>(m.d)),
      e_(static_cast<float>(m.e)),
      f_(static_cast<float>(m.f)) {}

void PageItemBounds::PathBox::add(const PdfPoint& point) {
  const float x = static_cast<float>(point.x);
  const float y = static_cast<float>(point.y);
  // Each point is transformed before it is compared. Transforming a finished box instead would
  // give too large a result for a turned matrix.
  const float tx = x * a_ + y * c_ + e_;
  const float ty = x * b_ + y * d_ + f_;
  minX_ = std::min(minX_, tx);
  minY_ = std::min(minY_, ty);
  maxX_ = std::max(maxX_, tx);
  maxY_ = std::max(maxY_, ty);
}

std::optional<PdfRectangle> PageItemBounds::PathBox::box() const {
  // An infinite minimum marks a path without points; returning here keeps infinities out of the
  // subtractions.
  if (minX_ == INFINITY) return std::nullopt;
  return PdfRectangle{minX_, minY_, maxX_ - minX_, maxY_ - minY_};
}

}  // namespace folivex::engine
