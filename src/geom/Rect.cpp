/*
 * Tests float rectangles for containment and overlap, joins them and gives them equality, a hash
 * and text. Rectangles store left, top, width and height, so each test and union first derives the
 * right and bottom edges by addition.
 */
#include "geom/Rect.h"

#include <algorithm>
#include <cmath>

#include "geom/Position.h"
#include "zef/lang/JavaNumbers.h"

namespace folivex::geom {

using zef::lang::floatEquals;
using zef::lang::javaMax;
using zef::lang::javaMin;
using zef::lang::floatHash;
using zef::lang::floatToString;


bool Rect::includes(const Position& p) const {
  return left_ <= p.x() && p.x() <= right() && top_ <= p.y() && p.y() <= bottom();
}

bool Rect::includes(const Rect& r) const {
  return r.left_ >= left_ && r.top_ >= top_ && r.right() <= right() && r.bottom() <= bottom();
}

bool Rect::intersects(const Rect& r) const {
  return r.top_ < bottom() && top_ < r.bottom() && r.left_ < right() && left_ < r.right();
}

// The result also covers any gap between the two: (0, 0, 10, 10) and (20, 5, 10, 10) give (0, 0,
// 30, 15).
Rect Rect::unite(const Rect& r) const {
  float left = javaMin(left_, r.left_);
  float top = javaMin(top_, r.top_);
  return {left, top, javaMax(right(), r.right()) - left, javaMax(bottom(), r.bottom()) - top};
}

// Moves the rectangle without resizing it: the width stays, so right() shifts too.
Rect Rect::withLeft(float v) const { return floatEquals(v, left_) ? *this : Rect(v, top_, width_, height_); }

Rect Rect::withTop(float v) const { return floatEquals(v, top_) ? *this : Rect(left_, v, width_, height_); }

bool Rect::operator==(const Rect& o) const {
  return floatEquals(left_, o.left_) && floatEquals(top_, o.top_) && floatEquals(width_, o.width_) &&
         floatEquals(height_, o.height_);
}

std::int32_t Rect::hashCode() const {
  std::uint32_t h = 0;
  // Unsigned arithmetic lets the sum wrap on overflow, which signed integers may not do.
  for (float v : {left_, top_, width_, height_}) h = 31u * h + static_cast<std::uint32_t>(floatHash(v));
  return static_cast<std::int32_t>(h);
}

std::string Rect::toString() const {
  return "Rect[left=" + floatToString(left_) + ", top=" + floatToString(top_) + ", width=" + floatToString(width_) +
         ", height=" + floatToString(height_) + "]";
}

std::ostream& operator<<(std::ostream& out, const Rect& rect) { return out << rect.toString(); }

}  // namespace folivex::geom
