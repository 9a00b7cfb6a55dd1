#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pdf/PdfDestination.h"
#include "pdf/PdfOutlineItem.h"
#include "pdf/detail/MupdfAccess.h"

namespace folivex::pdf::detail {

// The children of an outline dictionary, walked through /First and /Next. Each dictionary is read
// once (a /Next or /First that leads back ends the walk there), and nesting stops at a depth no
// real outline reaches, so damaged outlines cannot hang or exhaust the stack.
std::vector<PdfOutlineItem> readOutlineChildren(DocumentState& state, pdf_obj* parent);

// A destination value: an array, a name or string, or a dictionary with /D.
std::optional<PdfDestination> readDestination(DocumentState& state, pdf_obj* value);

std::map<std::string, PdfDestination> readNamedDestinations(DocumentState& state);

}  // namespace folivex::pdf::detail
