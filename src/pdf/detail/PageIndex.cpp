/*
 * Builds the page index by a depth-first walk of the page tree, with an explicit stack of nodes
 * instead of recursion. The walk stops at the first irregularity and read then returns null, while
 * running out of memory is kept apart and thrown as an exception. Entries go in through append,
 * which takes the references that the destructor drops.
 */
#include "pdf/detail/PageIndex.h"

#include <new>
#include <unordered_set>

namespace folivex::pdf::detail {

namespace {

// A /Pages node on the walk's path: its kids, the next one to visit, and the pages it claims.
struct Node {
  pdf_obj* kids;
  int next;
  int length;
  int firstPage;
  int count;
};

}  // namespace

std::unique_ptr<PageIndex> PageIndex::read(fz_context* ctx, pdf_document* doc) {
  auto index = std::make_unique<PageIndex>(ctx);
  std::vector<Node> path;
  std::unordered_set<int> reached;
  bool regular = true;
  bool exhausted = false;
  // The containers live out here and grow only through grow(), which stops their failure: no C++
  // exception may cross the library's error frames.
  auto grow = [&](auto&& add) {
    try {
      add();
      return true;
    } catch (...) {
      exhausted = true;
      return false;
    }
  };
  guarded(ctx, "Cannot read the page tree", [&] {
    auto reachedBefore = [&](pdf_obj* object) {
      const int number = pdf_to_num(ctx, object);  // 0 for an object written in place
      bool first = true;
      // A failed insertion counts as reached before, which stops the walk; exhausted records the
      // real cause.
      if (number != 0 && !grow([&] { first = reached.insert(number).second; })) return true;
      return !first;
    };
    auto enter = [&](pdf_obj* node) {
      pdf_obj* kids = pdf_dict_get(ctx, node, PDF_NAME(Kids));
      pdf_obj* count = pdf_dict_get(ctx, node, PDF_NAME(Count));
      if (!pdf_is_array(ctx, kids) || !pdf_is_int(ctx, count) || pdf_to_int(ctx, count) < 0) return false;
      const Node entered{kids, 0, pdf_array_len(ctx, kids), index->size(), pdf_to_int(ctx, count)};
      return grow([&] { path.push_back(entered); });
    };
    pdf_obj* root = pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/Pages");
    if (!pdf_name_eq(ctx, pdf_dict_get(ctx, root, PDF_NAME(Type)), PDF_NAME(Pages)) || reachedBefore(root) ||
        !enter(root)) {
      regular = false;
      return;
    }
    while (regular && !path.empty()) {
      Node& node = path.back();
      if (node.next == node.length) {
        // All kids are done, so the pages added since entry must match /Count: a node entered at
        // size 3 and left at size 7 must claim 4.
        regular = index->size() - node.firstPage == node.count;
        path.pop_back();
        continue;
      }
      // The position advances before enter can push onto path, since that may move the nodes and
      // leave this reference dangling.
      pdf_obj* kid = pdf_array_get(ctx, node.kids, node.next++);
      if (reachedBefore(kid)) {
        regular = false;
        continue;
      }
      pdf_obj* type = pdf_dict_get(ctx, kid, PDF_NAME(Type));
      if (pdf_name_eq(ctx, type, PDF_NAME(Pages))) {
        regular = enter(kid);
      } else if (pdf_name_eq(ctx, type, PDF_NAME(Page))) {
        regular = grow([&] { index->append(kid); });
      } else {
        regular = false;
      }
    }
    regular = regular && index->size() == pdf_count_pages(ctx, doc);
  });
  // This comes before the test of regular, which is false here too: a lack of memory must not pass
  // for an irregular tree.
  if (exhausted) throw std::bad_alloc();
  if (!regular) return nullptr;
  return index;
}

PageIndex::~PageIndex() {
  for (pdf_obj* page : pages_) pdf_drop_obj(ctx_, page);
}

std::optional<int> PageIndex::indexOf(pdf_obj* object) const {
  // Only references are looked up, as pages written in place have no number in the map.
  if (!pdf_is_indirect(ctx_, object)) return std::nullopt;
  const auto found = byNumber_.find(pdf_to_num(ctx_, object));
  if (found == byNumber_.end()) return std::nullopt;
  return found->second;
}

void PageIndex::append(pdf_obj* page) {
  const int number = pdf_to_num(ctx_, page);
  pages_.push_back(page);
  if (number != 0) {
    try {
      byNumber_.emplace(number, size() - 1);
    } catch (...) {
      pages_.pop_back();
      throw;
    }
  }
  // The reference is taken last, once both containers hold the page, so a failed insertion leaves
  // the index as it was with nothing to release.
  pdf_keep_obj(ctx_, page);
}

}  // namespace folivex::pdf::detail
