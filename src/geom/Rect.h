#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace folivex::geom {

class Position;

// An axis-parallel rectangle in points; y runs downwards, so top is the smaller y.
class Rect {
 public:
  constexpr Rect() = default;
  constexpr Rect(float left, float top, float width, float height)
      : left_(left), top_(top), width_(width), height_(height) {}

  constexpr float left() const { return left_; }
  constexpr float top() const { return top_; }
  constexpr float width() const { return width_; }
  constexpr float height() const { return height_; }
  constexpr float right() const { return left_ + width_; }
  constexpr float bottom() const { return top_ + height_; }

  // Inclusive on every edge.
  bool includes(const Position& p) const;
  bool includes(const Rect& r) const;
  // Strict: rectangles that only touch do not intersect.
  bool intersects(const Rect& r) const;
  Rect unite(const Rect& r) const;

  Rect withLeft(float v) const;
  Rect withTop(float v) const;

  bool operator==(const Rect& other) const;
  std::int32_t hashCode() const;
  std::string toString() const;

 private:
  float left_ = 0;
  float top_ = 0;
  float width_ = 0;
  float height_ = 0;
};

std::ostream& operator<<(std::ostream& out, const Rect& rect);

}  // namespace folivex::geom
