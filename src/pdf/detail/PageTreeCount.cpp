/*
 * Walks the page tree depth first with a stack of its own instead of recursion, so deep nesting
 * uses heap memory and not call stack. A dictionary without a /Kids array counts as one leaf.
 */
#include "pdf/detail/PageTreeCount.h"

#include <unordered_set>
#include <vector>

namespace folivex::pdf::detail {

int countPageTreeLeaves(fz_context* ctx, pdf_document* doc, int limit) {
  int leaves = 0;
  guarded(ctx, "Cannot read the page tree", [&] {
    pdf_obj* root = pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/Pages");
    std::vector<pdf_obj*> pending{root};
    std::unordered_set<int> visited;
    while (!pending.empty() && leaves < limit) {
      pdf_obj* node = pending.back();
      pending.pop_back();
      const int number = pdf_to_num(ctx, node);
      // Number 0 marks a direct object, which has no number to remember, so it is not checked for
      // repeats.
      if (number != 0 && !visited.insert(number).second) continue;
      if (!pdf_is_dict(ctx, node)) continue;
      pdf_obj* kids = pdf_dict_get(ctx, node, PDF_NAME(Kids));
      if (!pdf_is_array(ctx, kids)) {
        ++leaves;
        continue;
      }
      // Last kid first, so that the stack hands them out in order.
      for (int i = pdf_array_len(ctx, kids) - 1; i >= 0; --i) pending.push_back(pdf_array_get(ctx, kids, i));
    }
  });
  return leaves;
}

}  // namespace folivex::pdf::detail
