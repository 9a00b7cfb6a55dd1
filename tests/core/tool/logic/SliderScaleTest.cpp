/*
 * Checks the mapping between slider positions and values in both directions, with out-of-range
 * input held at the ends.
 */
#include "tool/logic/SliderScale.h"

#include <gtest/gtest.h>

namespace folivex::tool {
namespace {

// Sixteen steps over 10..90 are 5 apart, so position 6 is 40. Going back, 42 lies 6.4 steps up and
// shows at 6, while 43 lies 6.6 steps up and shows at 7.
const SliderScale kLines(10, 90, 16);
// Thirty steps over 0..100 give thirds, so 62.5 lies at 18.75 steps and shows at 19.
const SliderScale kMerging(0, 100, 30);

TEST(SliderScaleTest, TicksOfTheTwoSliders) {
  struct Tick { const SliderScale& scale; int position; double value; };
  for (const Tick t : {Tick{kLines, 0, 10}, Tick{kLines, 1, 15}, Tick{kLines, 6, 40}, Tick{kLines, 16, 90},
                       Tick{kLines, 17, 90}, Tick{kLines, -1, 10}, Tick{kMerging, 0, 0}, Tick{kMerging, 3, 10},
                       Tick{kMerging, 18, 60}, Tick{kMerging, 30, 100}}) {
    EXPECT_EQ(t.scale.valueAt(t.position), t.value) << t.position;
  }
  // Every merging tick is k * 10 / 3.0, bit for bit.
  for (int k = 0; k <= 30; ++k) EXPECT_EQ(kMerging.valueAt(k), k * 10 / 3.0) << k;
}

TEST(SliderScaleTest, ValuesOffTheTicksShowAtTheNearestOne) {
  struct Shown { const SliderScale& scale; double value; int position; };
  for (const Shown s : {Shown{kLines, 42, 6}, Shown{kLines, 43, 7}, Shown{kLines, 10, 0}, Shown{kLines, 200, 16},
                        Shown{kLines, -5, 0}, Shown{kMerging, 62.5, 19}, Shown{kMerging, 60, 18},
                        Shown{kMerging, 100 / 3.0, 10}, Shown{kMerging, 1e9, 30}}) {
    EXPECT_EQ(s.scale.positionOf(s.value), s.position) << s.value;
  }
}

}  // namespace
}  // namespace folivex::tool
