/*
 * Copies PDF strings into std::string: an absent dictionary entry or a value of another type gives
 * nullopt, an empty string an empty value.
 */
#include "pdf/detail/PdfText.h"

namespace folivex::pdf::detail {

std::optional<std::string> textString(fz_context* ctx, pdf_obj* obj) {
  if (!pdf_is_string(ctx, obj)) return std::nullopt;
  const char* text = nullptr;
  guarded(ctx, "Cannot read a text string", [&] { text = pdf_to_text_string(ctx, obj); });
  return std::string(text ? text : "");
}

std::optional<std::string> textEntry(fz_context* ctx, pdf_obj* dict, pdf_obj* key) {
  return textString(ctx, pdf_dict_get(ctx, dict, key));
}

}  // namespace folivex::pdf::detail
