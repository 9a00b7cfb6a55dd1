/*
 * Maps frames to overlay rectangles and back with one offset and one scale; released undoes what
 * toOverlay does, apart from rounding.
 */
#include "tool/logic/OverlayGeometry.h"

namespace folivex::tool {

OverlayGeometry OverlayGeometry::of(double left, double top, int canvasWidth, const geom::Size& pageSize) {
  // A canvas 900 wide for a page of 600 points gives 1.5. The 0 for a page without width makes
  // released return nullopt instead of dividing by it.
  double scale = pageSize.width() > 0 ? canvasWidth / static_cast<double>(pageSize.width()) : 0.0;
  return OverlayGeometry(left, top, scale);
}

OverlayRect OverlayGeometry::toOverlay(const data::FrameData& frame) const {
  return OverlayRect{left_ + frame.getX() * scale_, top_ + frame.getY() * scale_, frame.getWidth() * scale_,
                     frame.getHeight() * scale_};
}

std::optional<data::FrameData> OverlayGeometry::released(const OverlayRect& rect, const data::FrameData& old) const {
  if (scale_ <= 0) return std::nullopt;
  auto nx = static_cast<float>((rect.x - left_) / scale_);
  auto ny = static_cast<float>((rect.y - top_) / scale_);
  auto nw = static_cast<float>(rect.width / scale_);
  auto nh = static_cast<float>(rect.height / scale_);
  using data::FrameData;
  // Compared in units, not as floats, since the way through the overlay and back can alter the
  // last digits of a frame that was not moved.
  if (FrameData::units(nx) == old.getXU() && FrameData::units(ny) == old.getYU() &&
      FrameData::units(nw) == old.getWidthU() && FrameData::units(nh) == old.getHeightU()) {
    return std::nullopt;
  }
  return FrameData(nx, ny, nw, nh, old.getSplit());
}

}  // namespace folivex::tool
