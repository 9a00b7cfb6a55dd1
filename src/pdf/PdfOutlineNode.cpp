/*
 * Builds a document's outline by linking MuPDF dictionaries directly. A node is a counted
 * reference to one dictionary plus a share in the document state, so copies of a node edit the
 * same item. addChild appends to the sibling chain, corrects the counts upwards and returns a node
 * for the new item, which can take children or a destination in turn.
 */
#include "pdf/PdfOutlineNode.h"

#include <utility>

#include "pdf/PdfException.h"
#include "pdf/PdfPage.h"
#include "pdf/detail/MupdfAccess.h"

namespace folivex::pdf {

namespace {
pdf_obj* obj(void* p) { return static_cast<pdf_obj*>(p); }

// /Count of an open item is the number of its visible descendants, of the root all visible items;
// a closed item's negative count grows away from zero and hides the new item from its ancestors.
void countNewItem(fz_context* ctx, pdf_obj* parent) {
  pdf_obj* node = parent;
  // The bound ends the walk if the /Parent links form a cycle.
  for (int guard = 0; node && guard < 10000; ++guard) {
    // A missing /Count reads as 0 and so counts as open. With an item at 1 under a root at 3, a
    // new child gives 2 and 4; were the item closed at -1, it would become -2 and the root would
    // stay at 3.
    int count = pdf_dict_get_int(ctx, node, PDF_NAME(Count));
    pdf_obj* up = pdf_dict_get(ctx, node, PDF_NAME(Parent));
    if (count < 0 && up) {
      pdf_dict_put_int(ctx, node, PDF_NAME(Count), count - 1);
      return;
    }
    pdf_dict_put_int(ctx, node, PDF_NAME(Count), count + 1);
    node = up;
  }
}
}  // namespace

PdfOutlineNode::PdfOutlineNode(std::shared_ptr<detail::DocumentState> document, void* dictionary)
    : document_(std::move(document)), dictionary_(pdf_keep_obj(document_->ctx(), obj(dictionary))) {}

PdfOutlineNode::~PdfOutlineNode() { pdf_drop_obj(document_->ctx(), obj(dictionary_)); }

PdfOutlineNode::PdfOutlineNode(const PdfOutlineNode& other) : PdfOutlineNode(other.document_, other.dictionary_) {}

PdfOutlineNode& PdfOutlineNode::operator=(const PdfOutlineNode& other) {
  if (this != &other) {
    PdfOutlineNode copy(other);
    std::swap(document_, copy.document_);
    std::swap(dictionary_, copy.dictionary_);
  }
  return *this;
}

PdfOutlineNode PdfOutlineNode::addChild(const std::string& title) {
  fz_context* ctx = document_->ctx();
  pdf_document* doc = document_->doc;
  pdf_obj* parent = obj(dictionary_);
  const char* text = title.c_str();
  pdf_obj* item = nullptr;
  detail::guarded(ctx, "Cannot add an outline item", [&] {
    item = pdf_add_new_dict(ctx, doc, 4);
    fz_try(ctx) {
      pdf_dict_put_text_string(ctx, item, PDF_NAME(Title), text);
      pdf_dict_put(ctx, item, PDF_NAME(Parent), parent);
      // The old last sibling is looked up before /Last is overwritten, since it must receive the
      // /Next link. Without one, the new item is also the first.
      pdf_obj* last = pdf_dict_get(ctx, parent, PDF_NAME(Last));
      if (pdf_is_dict(ctx, last)) {
        pdf_dict_put(ctx, last, PDF_NAME(Next), item);
        pdf_dict_put(ctx, item, PDF_NAME(Prev), last);
      } else {
        pdf_dict_put(ctx, parent, PDF_NAME(First), item);
      }
      pdf_dict_put(ctx, parent, PDF_NAME(Last), item);
      countNewItem(ctx, parent);
    }
    fz_catch(ctx) {
      // The creation reference must be dropped before fz_rethrow, which jumps out of this block.
      pdf_drop_obj(ctx, item);
      item = nullptr;
      fz_rethrow(ctx);
    }
  });
  // The node takes its own reference, so the one from creation is released right after.
  PdfOutlineNode child(document_, item);
  pdf_drop_obj(ctx, item);
  return child;
}

void PdfOutlineNode::setDestination(const PdfPage& page) {
  // Compares the shared state by identity: the same PDF opened twice counts as two documents.
  if (page.documentState() != document_) throw PdfException("An outline item can only lead to a page of its document");
  fz_context* ctx = document_->ctx();
  pdf_obj* item = obj(dictionary_);
  pdf_obj* pageObject = detail::pageObjectOf(page);
  detail::guarded(ctx, "Cannot set an outline destination", [&] {
    // Putting the array under /Dest replaces an earlier destination; the item owns it, so dest
    // needs no drop.
    pdf_obj* dest = pdf_dict_put_array(ctx, item, PDF_NAME(Dest), 2);
    pdf_array_push(ctx, dest, pageObject);
    pdf_array_push(ctx, dest, PDF_NAME(Fit));
  });
}

}  // namespace folivex::pdf
