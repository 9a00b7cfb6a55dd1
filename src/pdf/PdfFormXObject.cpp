/*
 * Holds a MuPDF object by one counted reference together with a share in the document state, whose
 * context is needed to release it.
 */
#include "pdf/PdfFormXObject.h"

#include <utility>

#include "pdf/detail/MupdfAccess.h"

namespace folivex::pdf {

namespace {
pdf_obj* obj(void* p) { return static_cast<pdf_obj*>(p); }
}  // namespace

PdfFormXObject::PdfFormXObject(std::shared_ptr<detail::DocumentState> document, void* formObject)
    : document_(std::move(document)), formObject_(pdf_keep_obj(document_->ctx(), obj(formObject))) {}

// The body runs before document_ is destroyed, so the context is still alive for this drop.
PdfFormXObject::~PdfFormXObject() { pdf_drop_obj(document_->ctx(), obj(formObject_)); }

PdfFormXObject::PdfFormXObject(const PdfFormXObject& other) : PdfFormXObject(other.document_, other.formObject_) {}

PdfFormXObject& PdfFormXObject::operator=(const PdfFormXObject& other) {
  if (this != &other) {
    // The copy takes its own reference first; after both swaps it holds the old object with its
    // matching document and releases them together.
    PdfFormXObject copy(other);
    std::swap(document_, copy.document_);
    std::swap(formObject_, copy.formObject_);
  }
  return *this;
}

}  // namespace folivex::pdf
