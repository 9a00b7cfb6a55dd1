/*
 * Checks the conversion between a frame in page points and the rectangle drawn for it on the
 * canvas. A frame is scaled and shifted by the canvas offset, the rectangle is moved or resized as
 * a drag would do, and released turns it back into a frame. The result is empty when the change is
 * too small to show in inches with two decimals, and the caller then keeps the old frame.
 */
#include "tool/logic/OverlayGeometry.h"

#include <gtest/gtest.h>

namespace folivex::tool {
namespace {

using data::FrameData;

// Frame 1 of a new project on a 576 × 864 page: 0.40 0.60 7.20 5.40 inches.
const FrameData kUpper(28.8f, 43.2f, 518.4f, 388.8f, false);

TEST(OverlayGeometryTest, ScaleIsCanvasWidthOverPageWidth) {
  EXPECT_DOUBLE_EQ(OverlayGeometry::of(16, 16, 576, geom::Size(576, 864)).scale(), 1.0);
  EXPECT_DOUBLE_EQ(OverlayGeometry::of(16, 16, 288, geom::Size(576, 864)).scale(), 0.5);
  // An empty page gives scale 0 instead of a division by zero.
  EXPECT_DOUBLE_EQ(OverlayGeometry::of(16, 16, 288, geom::Size(0, 0)).scale(), 0.0);
}

TEST(OverlayGeometryTest, FrameIsDrawnAtTheCanvasOffset) {
  OverlayRect r = OverlayGeometry(16, 16, 2.0).toOverlay(kUpper);
  // Scaling comes before the offset: 28.8 points at scale 2 are 57.6 pixels, then the canvas
  // offset of 16 is added unscaled.
  EXPECT_NEAR(r.x, 16 + 57.6, 1e-4);
  EXPECT_NEAR(r.y, 16 + 86.4, 1e-4);
  EXPECT_NEAR(r.width, 1036.8, 1e-4);
  EXPECT_NEAR(r.height, 777.6, 1e-4);
}

struct ReleaseCase {
  const char* name;
  double scale;
  double dx;  // overlay pixels the rectangle moved
  double dy;
  double dw;  // and grew
  double dh;
  // Whether released returns a frame at all; false means that the old frame stays.
  bool stored;
  const char* x;  // inches shown afterwards
  const char* y;
  const char* width;
  const char* height;
};

class ReleaseTest : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(ReleaseTest, ConvertedBackToPoints) {
  const ReleaseCase& c = GetParam();
  OverlayGeometry geometry(16, 16, c.scale);
  OverlayRect r = geometry.toOverlay(kUpper);
  // The changes are in overlay pixels, so their size in points depends on the scale: 5 pixels at
  // 0.5 are 10 points, and 28.8 + 10 = 38.8 points show as 0.54 inches.
  r.x += c.dx;
  r.y += c.dy;
  r.width += c.dw;
  r.height += c.dh;
  std::optional<FrameData> released = geometry.released(r, kUpper);
  ASSERT_EQ(released.has_value(), c.stored);
  // Without a released frame the old one is checked, so the expected inches of a snapped-back case
  // are those of kUpper. A move of 0.3 points gives 29.1 / 72 = 0.404, still shown as 0.40.
  const FrameData& f = released ? *released : kUpper;
  EXPECT_EQ(f.getXU().toString(), c.x);
  EXPECT_EQ(f.getYU().toString(), c.y);
  EXPECT_EQ(f.getWidthU().toString(), c.width);
  EXPECT_EQ(f.getHeightU().toString(), c.height);
  EXPECT_EQ(f.getSplit(), std::optional<bool>(false));
}

INSTANTIATE_TEST_SUITE_P(
    Moves, ReleaseTest,
    ::testing::Values(ReleaseCase{"MovedAtHundredPercent", 1.0, 10, 36, 0, 0, true, "0.54", "1.10", "7.20", "5.40"},
                      ReleaseCase{"MovedAtHalfSize", 0.5, 5, 18, 0, 0, true, "0.54", "1.10", "7.20", "5.40"},
                      ReleaseCase{"ResizedAtDoubleSize", 2.0, 0, 0, 20, -2, true, "0.40", "0.60", "7.34", "5.39"},
                      ReleaseCase{"SubHundredthMoveSnapsBack", 1.0, 0.3, -0.3, 0.2, 0, false, "0.40", "0.60", "7.20",
                                  "5.40"},
                      ReleaseCase{"UntouchedSnapsBack", 1.0, 0, 0, 0, 0, false, "0.40", "0.60", "7.20", "5.40"}),
    [](const ::testing::TestParamInfo<ReleaseCase>& info) { return std::string(info.param.name); });

TEST(OverlayGeometryTest, ReleaseKeepsTheNewPointsInSinglePrecision) {
  OverlayGeometry geometry(16, 16, 1.0);
  OverlayRect r = geometry.toOverlay(kUpper);
  r.x += 10;
  std::optional<FrameData> released = geometry.released(r, kUpper);
  ASSERT_TRUE(released);
  // Exact on purpose: the frame keeps the dragged points and not the rounded inches, since 0.54
  // inches would be 38.88 points. The trip through the offset of 16 must also leave y and width
  // unchanged.
  EXPECT_EQ(released->getX(), 38.8f);
  EXPECT_EQ(released->getY(), 43.2f);
  EXPECT_EQ(released->getWidth(), 518.4f);
}

}  // namespace
}  // namespace folivex::tool
