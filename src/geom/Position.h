#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace folivex::geom {

// A point, in points unless a caller says otherwise.
class Position {
 public:
  constexpr Position() = default;
  constexpr Position(float x, float y) : x_(x), y_(y) {}

  constexpr float x() const { return x_; }
  constexpr float y() const { return y_; }

  bool operator==(const Position& other) const;
  std::int32_t hashCode() const;
  std::string toString() const;

 private:
  float x_ = 0;
  float y_ = 0;
};

std::ostream& operator<<(std::ostream& out, const Position& value);

}  // namespace folivex::geom
