#include "tool/logic/LayoutRotation.h"

#include <gtest/gtest.h>

#include "geom/Rect.h"

namespace folivex::tool {
namespace {

using data::FrameData;
using data::PageData;
using geom::Rect;
using geom::Rotation;
using geom::Size;

Rect rectOf(const FrameData& f) { return Rect(f.getX(), f.getY(), f.getWidth(), f.getHeight()); }

// A layout at `from` on a 600 x 800 page (crop space at 0 degrees) with a bounds frame and
// one split crop frame at (10, 20, 100, 50).
std::shared_ptr<PageData> layoutAt(Rotation from) {
  auto layout = PageData::builder().rotation(from).build();
  layout->getFrames().push_back(std::make_shared<FrameData>(0, 0, 600, 800, std::nullopt));
  layout->getFrames().push_back(std::make_shared<FrameData>(10, 20, 100, 50, true));
  return layout;
}

struct RotationCase {
  const char* label;
  Rotation to;
  Rect bounds;
  Rect frame;
};

void PrintTo(const RotationCase& c, std::ostream* out) { *out << c.label; }

class LayoutRotationTest : public ::testing::TestWithParam<RotationCase> {};

TEST_P(LayoutRotationTest, FramesKeepTheirPlaceOnTheContent) {
  const RotationCase& c = GetParam();
  auto layout = layoutAt(Rotation::R_0);
  ASSERT_TRUE(LayoutRotation::rotate(*layout, c.to, Size(600, 800)));
  EXPECT_EQ(layout->getRotation(), c.to);
  EXPECT_EQ(rectOf(*layout->getFrames()[0]), c.bounds);
  EXPECT_EQ(rectOf(*layout->getFrames()[1]), c.frame);
  EXPECT_EQ(layout->getFrames()[0]->getSplit(), std::nullopt);
  EXPECT_EQ(layout->getFrames()[1]->getSplit(), true);
}

INSTANTIATE_TEST_SUITE_P(
    FromZero, LayoutRotationTest,
    ::testing::Values(RotationCase{"To90", Rotation::R_90, Rect(0, 0, 800, 600), Rect(730, 10, 50, 100)},
                      RotationCase{"To180", Rotation::R_180, Rect(0, 0, 600, 800), Rect(490, 730, 100, 50)},
                      RotationCase{"To270", Rotation::R_270, Rect(0, 0, 800, 600), Rect(20, 490, 50, 100)}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(LayoutRotationRoundTripTest, TurningBackRestoresTheFramesAndTheSameRotationIsANoOp) {
  auto layout = layoutAt(Rotation::R_0);
  LayoutRotation::rotate(*layout, Rotation::R_90, Size(600, 800));
  // Back to 0 within the turned page's size.
  LayoutRotation::rotate(*layout, Rotation::R_0, Size(800, 600));
  EXPECT_EQ(rectOf(*layout->getFrames()[1]), Rect(10, 20, 100, 50));

  const PageData before = *layout;
  EXPECT_FALSE(LayoutRotation::rotate(*layout, Rotation::R_0, Size(600, 800)));
  EXPECT_EQ(*layout, before);
}

TEST(LayoutRotationRoundTripTest, From90To270TurnsByHalf) {
  auto layout = layoutAt(Rotation::R_90);
  // The page at 90 degrees is 800 x 600; a half turn mirrors the frame in both axes.
  LayoutRotation::rotate(*layout, Rotation::R_270, Size(800, 600));
  EXPECT_EQ(rectOf(*layout->getFrames()[1]), Rect(690, 530, 100, 50));
  // A negative difference (270 -> 0 is -270) is a quarter turn clockwise.
  LayoutRotation::rotate(*layout, Rotation::R_0, Size(800, 600));
  EXPECT_EQ(rectOf(*layout->getFrames()[1]), Rect(20, 690, 50, 100));
}

}  // namespace
}  // namespace folivex::tool
