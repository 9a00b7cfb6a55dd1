/*
 * Looks up a font's ascent and descent in order of authority: first the font descriptor, then,
 * except for Type 3 fonts, a table searched by base font name. The first source that answers is
 * used whole, so an ascent from one is never paired with a descent from the other.
 */
#include "pdf/detail/FontMetrics.h"

#include <array>
#include <utility>

namespace folivex::pdf::detail {

std::optional<FontMetrics> standardFontMetrics(std::string_view baseFont) {
  // Ascender and Descender of the standard 14 fonts' AFM files; Symbol and ZapfDingbats have
  // none there, their font bounding box stands in.
  static constexpr std::array<std::pair<std::string_view, FontMetrics>, 14> kFonts{{
      {"Courier", {629, -157}},
      {"Courier-Bold", {629, -157}},
      {"Courier-Oblique", {629, -157}},
      {"Courier-BoldOblique", {629, -157}},
      {"Helvetica", {718, -207}},
      {"Helvetica-Bold", {718, -207}},
      {"Helvetica-Oblique", {718, -207}},
      {"Helvetica-BoldOblique", {718, -207}},
      {"Times-Roman", {683, -217}},
      {"Times-Bold", {676, -205}},
      {"Times-Italic", {683, -205}},
      {"Times-BoldItalic", {699, -205}},
      {"Symbol", {1010, -293}},
      {"ZapfDingbats", {820, -143}},
  }};
  for (const auto& [name, metrics] : kFonts) {
    // The match is exact and case-sensitive: "Helvetica" gives 718 and -207, while
    // "ABCDEF+Helvetica" finds nothing.
    if (name == baseFont) return metrics;
  }
  return std::nullopt;
}

std::optional<FontMetrics> pdfFontMetrics(fz_context* ctx, pdf_obj* font) {
  pdf_obj* descriptor = pdf_dict_get(ctx, font, PDF_NAME(FontDescriptor));
  // A composite font keeps its descriptor in the descendant, so the one read above is replaced;
  // only the first descendant is looked at.
  if (pdf_name_eq(ctx, pdf_dict_get(ctx, font, PDF_NAME(Subtype)), PDF_NAME(Type0))) {
    descriptor = pdf_dict_get(ctx, pdf_array_get(ctx, pdf_dict_get(ctx, font, PDF_NAME(DescendantFonts)), 0),
                              PDF_NAME(FontDescriptor));
  }
  pdf_obj* ascent = pdf_dict_get(ctx, descriptor, PDF_NAME(Ascent));
  pdf_obj* descent = pdf_dict_get(ctx, descriptor, PDF_NAME(Descent));
  // Both entries must be numbers. A Helvetica whose descriptor has only /Ascent falls through to
  // the table.
  if (pdf_is_number(ctx, ascent) && pdf_is_number(ctx, descent)) {
    return FontMetrics{pdf_to_real(ctx, ascent), pdf_to_real(ctx, descent)};
  }
  // Type 3 glyphs are not in 1/1000 units: leave them to the font program.
  if (pdf_name_eq(ctx, pdf_dict_get(ctx, font, PDF_NAME(Subtype)), PDF_NAME(Type3))) return std::nullopt;
  pdf_obj* baseFont = pdf_dict_get(ctx, font, PDF_NAME(BaseFont));
  if (!pdf_is_name(ctx, baseFont)) return std::nullopt;
  return standardFontMetrics(pdf_to_name(ctx, baseFont));
}

}  // namespace folivex::pdf::detail
