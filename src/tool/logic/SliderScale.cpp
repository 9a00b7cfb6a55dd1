/*
 * Converts between tick positions and values linearly, in both directions.
 */
#include "tool/logic/SliderScale.h"

#include <algorithm>
#include <cmath>

namespace folivex::tool {

double SliderScale::valueAt(int position) const {
  const int k = std::clamp(position, 0, intervals_);
  // Multiplying before dividing keeps whole ticks whole (3 * 100 / 30.0 is exactly 10).
  return lowest_ + k * (highest_ - lowest_) / intervals_;
}

int SliderScale::positionOf(double value) const {
  // NaN fails both comparisons below and would reach lround, whose result is then unspecified.
  if (std::isnan(value)) return 0;
  // On the scale 10 .. 90 with 16 intervals, 43 gives 6.6, so position 7, which stands for 45.
  const double k = (value - lowest_) * intervals_ / (highest_ - lowest_);
  if (k <= 0) return 0;
  if (k >= intervals_) return intervals_;
  return static_cast<int>(std::lround(k));
}

}  // namespace folivex::tool
