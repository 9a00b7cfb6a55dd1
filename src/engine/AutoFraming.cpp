/*
 * Turns the rectangles of a page's content into proposed frames. The items inside the limit give a
 * joint height, that height gives the merge distance, the merged blocks are padded with the
 * margin, and tall ones are marked for splitting. The steps keep no state between them; each works
 * on what the step before it returned, and frames() sets their order.
 */
#include "engine/AutoFraming.h"

#include <cmath>
#include <limits>

#include "zef/lang/JavaNumbers.h"

namespace folivex::engine {

using geom::Rect;
using geom::Size;
using zef::lang::javaMax;
using zef::lang::javaMin;

std::vector<Rect> AutoFraming::itemsInside(const std::vector<Rect>& items, const Rect& limit) {
  std::vector<Rect> inside;
  for (const Rect& item : items) {
    if (limit.includes(item)) inside.push_back(item);
  }
  return inside;
}

float AutoFraming::mergeGap(float contentHeight, int linesPerPage, double frameMergingLevel) {
  // Level 50 makes the bracket 1, so the gap is one line's share of the height. With height 400
  // and 40 lines, level 50 gives 10, level 100 gives 1000 (bracket 0.01) and level 0 about 5
  // (bracket 1.99).
  const double divisor = linesPerPage * (1 - (frameMergingLevel - 50) * 1.98 / 100);
  const double gap = contentHeight / divisor;
  // Beyond float's range the conversion is undefined in C++; the stored-file arithmetic means infinity.
  if (std::isfinite(gap) && std::abs(gap) > std::numeric_limits<float>::max()) {
    return gap > 0 ? INFINITY : -INFINITY;
  }
  return static_cast<float>(gap);
}

float AutoFraming::contentHeight(const std::vector<Rect>& items) {
  if (items.empty()) return 0;
  Rect all = items.front();
  for (const Rect& item : items) all = all.unite(item);
  return all.height();
}

std::vector<Rect> AutoFraming::mergeBlocks(std::vector<Rect> blocks, float gap) {
  const float gap2 = 2 * gap;
  // Every change removes a block, so at most blocks.size() passes change anything.
  bool changed;
  // One pass is not enough: a block that has grown by a later merge may now reach one that was
  // skipped earlier in the same pass.
  do {
    changed = false;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      Rect current = blocks[i];
      for (std::size_t j = i + 1; j < blocks.size();) {
        const Rect& o = blocks[j];
        // Growing one of the two by the full gap tests their distance. With gap 10, a block ending
        // at x 100 meets one starting at 108, whose grown left edge is 98.
        const Rect grown(o.left() - gap, o.top() - gap, o.width() + gap2, o.height() + gap2);
        if (current.intersects(grown)) {
          current = current.unite(o);
          // o refers into the vector, so the union is taken before the erase. j stays, because the
          // next block has moved into its place.
          blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(j));
          changed = true;
        } else {
          ++j;
        }
      }
      if (changed) blocks[i] = current;
    }
  } while (changed);
  return blocks;
}

float AutoFraming::displayAspect(float displayWidth, float displayHeight) {
  return javaMin(displayWidth / displayHeight, displayHeight / displayWidth);
}

// Java's max and min: +0.0 counts above -0.0, so a frame at the page edge is stored as 0.0.
ProposedFrame AutoFraming::frameBlock(const Rect& block, float margin, const Size& pageSize, float displayAspect) {
  // The edges are clipped before the size is taken from them, so a margin cut off at the page edge
  // does not count in the width, the height or the split test.
  const float left = javaMax(block.left() - margin, 0.0f);
  const float right = javaMin(block.left() + block.width() + margin, pageSize.width());
  const float top = javaMax(block.top() - margin, 0.0f);
  const float bottom = javaMin(block.top() + block.height() + margin, pageSize.height());
  const float width = right - left;
  const float height = bottom - top;
  // With a screen aspect of 0.75, a frame of 300 by 600 gives 0.75 / 0.5 = 1.5 and is split; the
  // limit lies at a width of 0.6 times the height.
  return {Rect(left, top, width, height), displayAspect / (width / height) > 1.25};
}

std::vector<ProposedFrame> AutoFraming::frames(const std::vector<Rect>& items, const Rect& limit, int linesPerPage,
                                               double frameMergingLevel, float margin, const Size& pageSize,
                                               float displayAspect) {
  std::vector<Rect> inside = itemsInside(items, limit);
  if (inside.empty()) return {};
  // The gap is computed first because the merge below takes over the contents of inside.
  const float gap = mergeGap(contentHeight(inside), linesPerPage, frameMergingLevel);
  std::vector<ProposedFrame> result;
  for (const Rect& block : mergeBlocks(std::move(inside), gap)) {
    result.push_back(frameBlock(block, margin, pageSize, displayAspect));
  }
  return result;
}

}  // namespace folivex::engine
