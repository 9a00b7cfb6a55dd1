#pragma once

#include <optional>
#include <string>

#include "pdf/detail/MupdfAccess.h"

namespace folivex::pdf::detail {

// A PDF text string (PDFDocEncoding or UTF-16 with byte order mark) as UTF-8; empty when obj is
// not a string.
std::optional<std::string> textString(fz_context* ctx, pdf_obj* obj);
std::optional<std::string> textEntry(fz_context* ctx, pdf_obj* dict, pdf_obj* key);

}  // namespace folivex::pdf::detail
