#pragma once

#include "pdf/detail/MupdfAccess.h"

namespace folivex::pdf::detail {

struct PageTreeLeaves {
  int count = 0;
  // A /Kids array holds null. The library's look-up takes a null entry for a page and, finding
  // nothing there, searches the same node again: for a node written inside its parent's kids
  // (which its cycle check cannot tell apart) that never ends.
  bool nullKid = false;
};

// The pages that the document's page tree really holds, counting at most up to limit: the leaves
// reached from the root through /Kids, each object once (a cycle ends where it closes). The
// library trusts the root's /Count, which a damaged or hostile file can set to anything.
PageTreeLeaves countPageTreeLeaves(fz_context* ctx, pdf_document* doc, int limit);

}  // namespace folivex::pdf::detail
