#pragma once

#include "pdf/detail/MupdfAccess.h"

namespace folivex::pdf::detail {

// The pages that the document's page tree really holds, counting at most up to limit: the leaves
// reached from the root through /Kids, each object once (a cycle ends where it closes). The
// library trusts the root's /Count, which a damaged or hostile file can set to anything.
int countPageTreeLeaves(fz_context* ctx, pdf_document* doc, int limit);

}  // namespace folivex::pdf::detail
