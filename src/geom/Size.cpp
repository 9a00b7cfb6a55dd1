/*
 * Gives width and height pairs equality, a hash over the same two fields, and a text form that the
 * stream operator prints.
 */
#include "geom/Size.h"

#include <algorithm>
#include <cmath>

#include "zef/lang/JavaNumbers.h"

namespace folivex::geom {

using zef::lang::floatEquals;
using zef::lang::floatHash;
using zef::lang::floatToString;

bool Size::operator==(const Size& o) const { return floatEquals(width_, o.width_) && floatEquals(height_, o.height_); }

std::int32_t Size::hashCode() const {
  std::uint32_t h = static_cast<std::uint32_t>(floatHash(width_));
  // The factor 31 makes the order count, so 3 × 4 and 4 × 3 need not share a hash.
  h = 31u * h + static_cast<std::uint32_t>(floatHash(height_));
  return static_cast<std::int32_t>(h);
}

std::string Size::toString() const {
  return "Size[width=" + floatToString(width_) + ", height=" + floatToString(height_) + "]";
}

std::ostream& operator<<(std::ostream& out, const Size& value) { return out << value.toString(); }

}  // namespace folivex::geom
