#pragma once

#include <cmath>
#include <optional>

#include "pdf/PdfTypes.h"

namespace folivex::engine {

// Boxes of content items in PDF user space, in the single-precision arithmetic of the library's
// rectangles (stored frames were framed from these numbers).
class PageItemBounds {
 public:
  PageItemBounds() = delete;

  // The smallest rectangle that holds a text run's ascent line and descent line.
  static pdf::PdfRectangle textBounds(const pdf::PdfPoint& ascentStart, const pdf::PdfPoint& ascentEnd,
                                      const pdf::PdfPoint& descentStart, const pdf::PdfPoint& descentEnd);

  // The axis-parallel box of the unit square under an image's matrix; mirrored and turned
  // images (negative a or d, non-zero b or c) are covered too.
  static pdf::PdfRectangle imageBounds(const pdf::PdfMatrix& matrix);

  // Collects the points of a path, each taken in single precision and mapped by the path's
  // current transformation matrix.
  class PathBox {
   public:
    explicit PathBox(const pdf::PdfMatrix& ctm);
    void add(const pdf::PdfPoint& point);
    // Absent when no point was added.
    std::optional<pdf::PdfRectangle> box() const;

   private:
    float a_, b_, c_, d_, e_, f_;
    float minX_ = INFINITY, minY_ = INFINITY, maxX_ = -INFINITY, maxY_ = -INFINITY;
  };
};

}  // namespace folivex::engine
