/*
 * Works out pointer feedback and frame geometry as pure functions without stored state.
 * hoverCursor picks a cursor from the pointer's distance to the edges, dragModeOf turns that
 * cursor into a mode, and dragRectangle applies one pointer step in that mode. A caller carries
 * the rectangle and pointer position from step to step.
 */
#include "tool/logic/FrameDrag.h"

#include <algorithm>

namespace folivex::tool {

std::optional<DragMode> FrameDrag::dragModeOf(FrameCursor cursor) {
  switch (cursor) {
    case FrameCursor::W_RESIZE: return DragMode::WEST;
    case FrameCursor::E_RESIZE: return DragMode::EAST;
    case FrameCursor::N_RESIZE: return DragMode::NORTH;
    case FrameCursor::S_RESIZE: return DragMode::SOUTH;
    case FrameCursor::NW_RESIZE: return DragMode::NORTH_WEST;
    case FrameCursor::NE_RESIZE: return DragMode::NORTH_EAST;
    case FrameCursor::SW_RESIZE: return DragMode::SOUTH_WEST;
    case FrameCursor::SE_RESIZE: return DragMode::SOUTH_EAST;
    case FrameCursor::CLOSED_HAND: return DragMode::MOVE;
    // Neither cursor starts a change: the open hand only shows that the frame can be grabbed.
    case FrameCursor::DEFAULT:
    case FrameCursor::OPEN_HAND: break;
  }
  return std::nullopt;
}

FrameCursor FrameDrag::hoverCursor(const OverlayRect& rect, double x, double y, double tolerance) {
  // The distances are signed, so a point beyond an edge is negative and counts as near. With the
  // left edge at 10 and a tolerance of 1, x = 11 and x = 7 both match.
  bool left = x - rect.x <= tolerance;
  bool right = rect.right() - x <= tolerance;
  bool top = y - rect.y <= tolerance;
  bool bottom = rect.bottom() - y <= tolerance;
  // Corners must come before edges, since a corner point also satisfies both edge tests. On a
  // frame so narrow that left and right both match, left wins.
  if (left && top) return FrameCursor::NW_RESIZE;
  if (right && top) return FrameCursor::NE_RESIZE;
  if (right && bottom) return FrameCursor::SE_RESIZE;
  if (left && bottom) return FrameCursor::SW_RESIZE;
  if (left) return FrameCursor::W_RESIZE;
  if (top) return FrameCursor::N_RESIZE;
  if (right) return FrameCursor::E_RESIZE;
  if (bottom) return FrameCursor::S_RESIZE;
  return FrameCursor::OPEN_HAND;
}

bool FrameDrag::hits(const OverlayRect& rect, double strokeWidth, double x, double y) {
  return x >= rect.x - strokeWidth && x <= rect.right() + strokeWidth && y >= rect.y - strokeWidth &&
         y <= rect.bottom() + strokeWidth;
}

OverlayRect FrameDrag::dragRectangle(std::optional<DragMode> mode, bool keepRatio, double x, double y, double prevX,
                                     double prevY, const OverlayRect& rect, const CanvasBounds& canvas) {
  const double rx = rect.x, ry = rect.y, rw = rect.width, rh = rect.height;
  const double ratio = rw / rh;
  const double dx = x - prevX, dy = y - prevY;
  const double right = rx + rw, bottom = ry + rh;
  const double L = canvas.left, T = canvas.top, CW = canvas.width, CH = canvas.height;
  const double m = MIN_FRAME_SIZE;
  // New left and top edges for the modes that move them. The outer min applies the least size
  // last: with left 10, right 30 and dx = 40, the edge stops at 25 and the width is 5.
  const double cx = std::min(right - m, std::max(L, rx + dx));
  const double cy = std::min(bottom - m, std::max(T, ry + dy));
  // CW - rx + L is the distance from the frame's left edge to the canvas's right edge; the outer
  // max lets the least size win over it.
  auto eastWidth = [&](double width) { return std::max(m, std::min(CW - rx + L, width)); };
  auto southHeight = [&](double height) { return std::max(m, std::min(CH - ry + T, height)); };

  OverlayRect r = rect;
  if (!mode) return r;
  switch (*mode) {
    case DragMode::WEST:
      r.x = cx;
      r.width = right - r.x;
      break;
    case DragMode::NORTH_WEST:
      r.x = cx;
      r.width = right - r.x;
      r.y = cy;
      r.height = bottom - r.y;
      break;
    case DragMode::NORTH:
      r.y = cy;
      r.height = bottom - r.y;
      break;
    case DragMode::NORTH_EAST:
      r.width = eastWidth(rw + dx);
      r.y = cy;
      r.height = bottom - r.y;
      break;
    case DragMode::EAST:
      r.width = eastWidth(rw + dx);
      if (keepRatio) {
        r.height = southHeight(r.width / ratio);
        // The width is derived again because the height may have hit its limit. A 100 x 50 frame
        // at the corner of a 300 x 100 canvas, dragged 150 east, gets width 250, height 100
        // instead of 125, then width 200, which keeps the ratio of 2.
        r.width = eastWidth(r.height * ratio);
      }
      break;
    case DragMode::SOUTH:
      r.height = southHeight(rh + dy);
      if (keepRatio) {
        // The same two passes with the axes swapped: the height leads, the width follows, and a
        // limited width corrects the height.
        r.width = eastWidth(r.height * ratio);
        r.height = southHeight(r.width / ratio);
      }
      break;
    case DragMode::SOUTH_WEST:
      r.x = cx;
      r.width = right - r.x;
      r.height = southHeight(rh + dy);
      break;
    case DragMode::SOUTH_EAST:
      r.width = eastWidth(rw + dx);
      r.height = southHeight(rh + dy);
      break;
    // A frame 120 wide on a canvas 100 wide at left 0 gets at most -20 from the min, and the max
    // brings it back to 0.
    case DragMode::MOVE:
      // The left and top limits win: a frame larger than the canvas stays at its top left
      // corner instead of being pushed off the page.
      r.x = std::max(L, std::min(CW + L - rw, rx + dx));
      r.y = std::max(T, std::min(CH + T - rh, ry + dy));
      break;
  }
  return r;
}

}  // namespace folivex::tool
