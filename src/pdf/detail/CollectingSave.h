#pragma once

#include <cstddef>
#include <functional>

#include "pdf/detail/MupdfAccess.h"

namespace folivex::pdf::detail {

// A save that collects unused objects marks the used ones by a recursive walk from the trailer,
// one stack frame per object on the current path: an outline's items link each to the next, so a
// flat outline of n entries is a path n frames deep, more than a thread's usual stack holds at
// about 90,000 entries. Such a save runs here on a thread whose stack fits the walk.

// The deepest path of that walk: objects visited in the library's order (dictionary values and
// array items in turn, each indirect object entered once), counted without recursion.
std::size_t markingDepth(fz_context* ctx, pdf_document* doc);

// The stack that a walk of that depth needs, with room for the save itself.
std::size_t markingStackBytes(std::size_t depth);

// Runs body on a thread of its own with a stack of stackBytes and waits for it; an exception of
// body comes back here. Throws std::system_error when no such thread can be started.
void runOnStack(std::size_t stackBytes, const std::function<void()>& body);

}  // namespace folivex::pdf::detail
