#pragma once

namespace folivex::tool {

// The values of a slider that snaps to ticks: position k of 0 .. intervals stands for
// lowest + k * (highest - lowest) / intervals. Lines per page are 10 .. 90 in 16 steps of 5;
// the merging level 0 .. 100 in 30 steps of a third of ten (k * 10 / 3.0).
class SliderScale {
 public:
  constexpr SliderScale(double lowest, double highest, int intervals)
      : lowest_(lowest), highest_(highest), intervals_(intervals) {}

  double lowest() const { return lowest_; }
  double highest() const { return highest_; }
  int intervals() const { return intervals_; }

  // The value of tick position k (clamped to 0 .. intervals).
  double valueAt(int position) const;
  // The tick position that shows value: the nearest one, clamped to the scale's ends.
  int positionOf(double value) const;

 private:
  double lowest_;
  double highest_;
  int intervals_;
};

}  // namespace folivex::tool
