#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace folivex::geom {

// The size of a page or area, in points unless a caller says otherwise.
class Size {
 public:
  constexpr Size() = default;
  constexpr Size(float width, float height) : width_(width), height_(height) {}

  constexpr float width() const { return width_; }
  constexpr float height() const { return height_; }

  bool operator==(const Size& other) const;
  std::int32_t hashCode() const;
  std::string toString() const;

 private:
  float width_ = 0;
  float height_ = 0;
};

std::ostream& operator<<(std::ostream& out, const Size& value);

}  // namespace folivex::geom
