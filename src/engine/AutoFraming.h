#pragma once

#include <vector>

#include "geom/Rect.h"
#include "geom/Size.h"

namespace folivex::engine {

// One frame proposed by automatic framing, in crop space.
struct ProposedFrame {
  geom::Rect bounds;
  bool split = false;
  bool operator==(const ProposedFrame&) const = default;
};

// The steps of automatic framing as pure functions over crop-space rectangles: the PDF and the
// project records enter only in Utils::autoFrame, so every rule here is testable without a page.
class AutoFraming {
 public:
  AutoFraming() = delete;

  // The rectangles that lie wholly inside the limit (edges inclusive), in their order.
  static std::vector<geom::Rect> itemsInside(const std::vector<geom::Rect>& items, const geom::Rect& limit);

  // The distance below which two blocks merge. The divisor is taken in double precision and the
  // quotient rounded to float, so that stored projects frame alike on every build. Values a file
  // may hold (0 lines, levels outside 0..100) give an infinite, NaN or negative gap, which the
  // merge copes with.
  static float mergeGap(float contentHeight, int linesPerPage, double frameMergingLevel);

  // The height of the union of all rectangles; 0 for none.
  static float contentHeight(const std::vector<geom::Rect>& items);

  // Merges blocks whose horizontal and vertical distances are both below gap (strictly), pass
  // after pass until a whole pass changes nothing. A merged block stays at the index of its
  // earliest member, so the result keeps content order; it is never sorted.
  static std::vector<geom::Rect> mergeBlocks(std::vector<geom::Rect> blocks, float gap);

  // min(w / h, h / w) of the reader's screen, in single precision.
  static float displayAspect(float displayWidth, float displayHeight);

  // A block widened by the margin on every side, clipped to the crop page (0, 0) .. pageSize, and
  // marked as split when it is much taller than the screen.
  static ProposedFrame frameBlock(const geom::Rect& block, float margin, const geom::Size& pageSize,
                                  float displayAspect);

  // The whole road from page items to frames; empty when no item lies inside the limit.
  static std::vector<ProposedFrame> frames(const std::vector<geom::Rect>& items, const geom::Rect& limit,
                                           int linesPerPage, double frameMergingLevel, float margin,
                                           const geom::Size& pageSize, float displayAspect);
};

}  // namespace folivex::engine
