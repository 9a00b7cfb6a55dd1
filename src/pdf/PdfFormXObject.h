#pragma once

#include <memory>

namespace folivex::pdf {

namespace detail {
struct DocumentState;
}

// A form object of a document (a copied page), to be drawn on that document's pages.
class PdfFormXObject {
 public:
  PdfFormXObject(std::shared_ptr<detail::DocumentState> document, void* formObject);
  ~PdfFormXObject();
  PdfFormXObject(const PdfFormXObject& other);
  PdfFormXObject& operator=(const PdfFormXObject& other);

  const std::shared_ptr<detail::DocumentState>& documentState() const { return document_; }
  void* formObject() const { return formObject_; }  // pdf_obj*, one reference held

 private:
  std::shared_ptr<detail::DocumentState> document_;
  void* formObject_;
};

}  // namespace folivex::pdf
