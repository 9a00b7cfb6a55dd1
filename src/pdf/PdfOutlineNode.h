#pragma once

#include <memory>
#include <string>

namespace folivex::pdf {

namespace detail {
struct DocumentState;
}

class PdfPage;

// An outline dictionary (the root or an item) of a document being written.
class PdfOutlineNode {
 public:
  // A new item with this title after the node's existing children (open, as its parents).
  PdfOutlineNode addChild(const std::string& title);
  // Makes the item lead to page (of this document), shown whole: no coordinates are given.
  void setDestination(const PdfPage& page);

  PdfOutlineNode(std::shared_ptr<detail::DocumentState> document, void* dictionary);
  ~PdfOutlineNode();
  PdfOutlineNode(const PdfOutlineNode& other);
  PdfOutlineNode& operator=(const PdfOutlineNode& other);

 private:
  std::shared_ptr<detail::DocumentState> document_;
  void* dictionary_;  // pdf_obj*, one reference held
};

}  // namespace folivex::pdf
