#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace folivex::geom {

// A vertical extent; its end is start + length, in points unless a caller says otherwise.
class Segment {
 public:
  constexpr Segment() = default;
  constexpr Segment(float start, float length) : start_(start), length_(length) {}

  constexpr float start() const { return start_; }
  constexpr float length() const { return length_; }
  constexpr float end() const { return start_ + length_; }

  // Strict: segments that only touch do not intersect.
  bool intersects(const Segment& s) const;
  Segment unite(const Segment& s) const;

  bool operator==(const Segment& other) const;
  std::int32_t hashCode() const;
  std::string toString() const;

 private:
  float start_ = 0;
  float length_ = 0;
};

std::ostream& operator<<(std::ostream& out, const Segment& value);

}  // namespace folivex::geom
