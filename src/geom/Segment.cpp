/*
 * Handles one-dimensional extents stored as start and length: overlap, union, equality, hash and
 * text, with the end computed as start + length wherever it is needed.
 */
#include "geom/Segment.h"

#include <algorithm>
#include <cmath>

#include "zef/lang/JavaNumbers.h"

namespace folivex::geom {

using zef::lang::floatEquals;
using zef::lang::javaMax;
using zef::lang::javaMin;
using zef::lang::floatHash;
using zef::lang::floatToString;

// A segment of length 0 still intersects when it lies strictly inside: (5, 0) meets (0, 10), but
// (0, 0) does not.
bool Segment::intersects(const Segment& s) const { return start_ < s.start_ + s.length_ && s.start_ < start_ + length_; }


// Fills any gap: (0, 5) and (8, 2) give (0, 10).
Segment Segment::unite(const Segment& s) const {
  float start = javaMin(start_, s.start_);
  float end = javaMax(start_ + length_, s.start_ + s.length_);
  return {start, end - start};
}

bool Segment::operator==(const Segment& o) const { return floatEquals(start_, o.start_) && floatEquals(length_, o.length_); }

std::int32_t Segment::hashCode() const {
  std::uint32_t h = static_cast<std::uint32_t>(floatHash(start_));
  h = 31u * h + static_cast<std::uint32_t>(floatHash(length_));
  return static_cast<std::int32_t>(h);
}

std::string Segment::toString() const {
  return "Segment[start=" + floatToString(start_) + ", length=" + floatToString(length_) + "]";
}

std::ostream& operator<<(std::ostream& out, const Segment& value) { return out << value.toString(); }

}  // namespace folivex::geom
