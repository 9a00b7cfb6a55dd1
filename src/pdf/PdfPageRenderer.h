#pragma once

#include "pdf/PdfPage.h"
#include "pdf/PdfTypes.h"

namespace folivex::pdf {

// Draws pages onto pixel buffers of the caller's, as a viewer shows them (content, then
// annotations and form fields), anti-aliased.
class PdfPageRenderer {
 public:
  PdfPageRenderer() = delete;

  // Draws page through userToPixel (PDF user space to pixel space, y downwards) onto samples:
  // width × height pixels with 3 (RGB) or 1 (gray) bytes each, rows packed, which the caller has
  // filled with the background. Nothing is drawn outside the buffer. Throws PdfException when the
  // page cannot be drawn.
  static void render(const PdfPage& page, const PdfMatrix& userToPixel, int width, int height, int components,
                     unsigned char* samples);
};

}  // namespace folivex::pdf
