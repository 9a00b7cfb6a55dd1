#pragma once

#include <optional>
#include <string_view>

#include "pdf/detail/MupdfAccess.h"

namespace folivex::pdf::detail {

// Ascent and descent of a font in glyph space units (1/1000 of the text size), as the PDF means
// them: the font descriptor's /Ascent and /Descent (for a composite font, its descendant's), or
// the published metrics of a standard 14 font. Empty when the PDF says nothing.
struct FontMetrics {
  float ascent;
  float descent;
};

std::optional<FontMetrics> pdfFontMetrics(fz_context* ctx, pdf_obj* fontDictionary);
std::optional<FontMetrics> standardFontMetrics(std::string_view baseFont);

}  // namespace folivex::pdf::detail
