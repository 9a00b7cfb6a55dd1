#pragma once

#include <memory>

#include "pdf/PdfTypes.h"

namespace folivex::pdf {

namespace detail {
struct DocumentState;
}

class PdfFormXObject;
class PdfContentListener;

// One page of a document. It keeps its document alive; like the document it is used by one
// thread at a time.
class PdfPage {
 public:
  // 1-based.
  int pageNumber() const { return index_ + 1; }

  // Boxes in PDF user space, inherited values honoured: a missing or empty media box is US Letter;
  // a missing or empty crop box is the media box. The crop box is not cut to the media box.
  PdfRectangle mediaBox() const;
  PdfRectangle cropBox() const;
  // The page's own /Rotate, reduced to 0 .. 359 (-90 gives 270, 450 gives 90). Values that are
  // not a multiple of 90 are returned as they are, reduced: the caller decides what they mean.
  int rotation() const;

  // Runs the page's content and reports every text run, image and painted path to the listener,
  // in content order and in PDF user space. An exception thrown by the listener stops the run
  // and reaches the caller unchanged.
  void processContent(PdfContentListener& listener) const;

  // Writing (pages of a document being written).
  // Sets the box that viewers show: media box and crop box both become rect, so that the page
  // measures rect.width × rect.height in every reader.
  void setVisibleBox(const PdfRectangle& rect);
  // Draws form on this page through matrix (appended to the page's content).
  void drawForm(const PdfFormXObject& form, const PdfMatrix& matrix);

  PdfPage(std::shared_ptr<detail::DocumentState> document, int index, void* pageObject);
  ~PdfPage();
  PdfPage(const PdfPage& other);
  PdfPage& operator=(const PdfPage& other);

  const std::shared_ptr<detail::DocumentState>& documentState() const { return document_; }
  // The library's page dictionary (see detail/MupdfAccess.h).
  void* pageObject() const { return pageObject_; }

 private:
  std::shared_ptr<detail::DocumentState> document_;
  int index_;
  void* pageObject_;  // pdf_obj*, one reference held
};

}  // namespace folivex::pdf
