#pragma once

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "pdf/detail/MupdfAccess.h"

namespace folivex::pdf::detail {

// The pages of a document in order, read from the page tree in one walk, so that finding a page
// by number or by object costs the same wherever it sits; the library walks the tree for every
// look-up, n steps in a flat tree of n pages.
//
// Only a tree that the library's own look-ups read the same way is indexed: every node typed
// /Pages with a /Kids array and a /Count equal to the pages below it, every leaf typed /Page, no
// object reached twice. Other trees are left to the library.
//
// It keeps one reference to each page entry and drops them when destroyed, so it must go before
// its document.
class PageIndex {
 public:
  // The index of the document's page tree, or nothing for a tree that it does not take.
  static std::unique_ptr<PageIndex> read(fz_context* ctx, pdf_document* doc);
  explicit PageIndex(fz_context* ctx) : ctx_(ctx) {}
  ~PageIndex();
  PageIndex(const PageIndex&) = delete;
  PageIndex& operator=(const PageIndex&) = delete;

  int size() const { return static_cast<int>(pages_.size()); }
  // The page's entry as the tree holds it (a reference, or the dictionary itself when it is
  // written inside its parent's kids); borrowed. index is 0-based and within size().
  pdf_obj* page(int index) const { return pages_[static_cast<std::size_t>(index)]; }
  // The 0-based index of the page that object (a reference) leads to; nothing when it leads to
  // no page of the tree.
  std::optional<int> indexOf(pdf_obj* object) const;
  // Adds a page entry at the end, as it was appended to the tree.
  void append(pdf_obj* page);

 private:
  fz_context* ctx_;
  std::vector<pdf_obj*> pages_;  // one reference held each
  std::unordered_map<int, int> byNumber_;
};

}  // namespace folivex::pdf::detail
