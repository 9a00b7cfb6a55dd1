#pragma once

#include <optional>

#include "data/FrameData.h"
#include "geom/Size.h"
#include "tool/logic/FrameDrag.h"

namespace folivex::tool {

// Conversion between frames in points of crop space and rectangles of the overlay: a point p
// is drawn at (left + p.x × scale, top + p.y × scale), where scale is the canvas width over
// the page width in points.
class OverlayGeometry {
 public:
  OverlayGeometry(double left, double top, double scale) : left_(left), top_(top), scale_(scale) {}
  // The scale of a redraw: canvas width / page width (0 for a page without width).
  static OverlayGeometry of(double left, double top, int canvasWidth, const geom::Size& pageSize);

  double left() const { return left_; }
  double top() const { return top_; }
  double scale() const { return scale_; }

  OverlayRect toOverlay(const data::FrameData& frame) const;

  // The frame that a released rectangle stands for, in single precision, with the old frame's
  // split value; nullopt when x, y, width and height all show the same hundredths of an inch
  // as the old frame's, so that the drawn rectangle snaps back and nothing is stored.
  std::optional<data::FrameData> released(const OverlayRect& rect, const data::FrameData& old) const;

 private:
  double left_;
  double top_;
  double scale_;
};

}  // namespace folivex::tool
