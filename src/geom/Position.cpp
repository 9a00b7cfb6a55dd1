/*
 * Compares, hashes and prints positions by passing x and then y through one family of float
 * helpers.
 */
#include "geom/Position.h"

#include <algorithm>
#include <cmath>

#include "zef/lang/JavaNumbers.h"

namespace folivex::geom {

using zef::lang::floatEquals;
using zef::lang::floatHash;
using zef::lang::floatToString;

bool Position::operator==(const Position& o) const { return floatEquals(x_, o.x_) && floatEquals(y_, o.y_); }

std::int32_t Position::hashCode() const {
  std::uint32_t h = static_cast<std::uint32_t>(floatHash(x_));
  // Unsigned arithmetic lets the product wrap around, where signed overflow would be undefined;
  // swapping x and y usually changes the result.
  h = 31u * h + static_cast<std::uint32_t>(floatHash(y_));
  return static_cast<std::int32_t>(h);
}

std::string Position::toString() const {
  return "Position[x=" + floatToString(x_) + ", y=" + floatToString(y_) + "]";
}

std::ostream& operator<<(std::ostream& out, const Position& value) { return out << value.toString(); }

}  // namespace folivex::geom
