#pragma once

#include <optional>

namespace folivex::tool {

// What a drag of the selected frame does, in the order the view's handlers know them.
enum class DragMode { WEST, EAST, NORTH, SOUTH, NORTH_WEST, NORTH_EAST, SOUTH_WEST, SOUTH_EAST, MOVE };

// The pointer shapes over the selected frame. The toolkit's own shapes cannot tell west from
// east or one diagonal from the other, so this is the state and the toolkit shape follows it.
enum class FrameCursor {
  DEFAULT,
  W_RESIZE,
  E_RESIZE,
  N_RESIZE,
  S_RESIZE,
  NW_RESIZE,
  NE_RESIZE,
  SW_RESIZE,
  SE_RESIZE,
  OPEN_HAND,
  CLOSED_HAND
};

// A rectangle of the overlay, in view pixels.
struct OverlayRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  double right() const { return x + width; }
  double bottom() const { return y + height; }
  bool operator==(const OverlayRect&) const = default;
};

// The canvas the frames live on: its offset in the view and its size.
struct CanvasBounds {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
};

// Hover zones and drag steps of the selected frame on the overlay.
class FrameDrag {
 public:
  static constexpr double MIN_FRAME_SIZE = 5.0;
  static constexpr double ZONE_TOLERANCE = 1.0;

  // The mode a cursor stands for (MOVE for the closed hand); none for any other cursor.
  static std::optional<DragMode> dragModeOf(FrameCursor cursor);

  // The cursor over the rectangle at (x, y): corners first (NW, NE, SE, SW), then edges
  // (W, N, E, S), then the open hand. Near an edge means within the tolerance inside it, or
  // anywhere outside it (over the outline).
  static FrameCursor hoverCursor(const OverlayRect& rect, double x, double y, double tolerance = ZONE_TOLERANCE);

  // Whether (x, y) lies on the rectangle or its outline drawn outside it with strokeWidth.
  static bool hits(const OverlayRect& rect, double strokeWidth, double x, double y);

  // One drag step from the previous pointer position to (x, y): a resize holds the opposite
  // edge, keeps at least MIN_FRAME_SIZE (which wins over the canvas edge) and stops moved
  // edges at the canvas; a move keeps the size and stops at the canvas. keepRatio holds the
  // rectangle's shape for EAST and SOUTH only. No mode: the rectangle stays.
  static OverlayRect dragRectangle(std::optional<DragMode> mode, bool keepRatio, double x, double y, double prevX,
                                   double prevY, const OverlayRect& rect, const CanvasBounds& canvas);
};

}  // namespace folivex::tool
