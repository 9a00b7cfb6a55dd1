#pragma once

#include "pdf/PdfContentEvent.h"

namespace folivex::pdf {

// Receives the events of one page, synchronously on the calling thread, in content order.
// - Content inside form objects is reported where the form is drawn; inline images are images.
// - Text is reported in every rendering mode, invisible and clipping text included, once per
//   run even when it is both filled and stroked; a path filled and stroked is one event.
// - Not reported: clipping paths, shadings (also a path painted with a shading pattern), the
//   content of soft masks, and annotations (only the page's content streams are read).
// - A path painted with a tiling pattern is reported, not the pattern's cell; where the painted
//   area spans only one or two cells, MuPDF draws the cells' content instead, and that is what
//   is reported.
class PdfContentListener {
 public:
  virtual ~PdfContentListener() = default;
  virtual void onEvent(const PdfContentEvent& event) = 0;
};

}  // namespace folivex::pdf
