#pragma once

#include "pdf/PdfContentEvent.h"

namespace folivex::data {

// Only the nested kind is used: a page item travels as a (kind, bounds in crop space) pair.
struct PageItemData {
  enum class PageItemType { TEXT, IMAGE, GRAPHICS, OTHER };

  // The kind of a content event: text gives TEXT, image IMAGE, path GRAPHICS, anything else
  // OTHER. A null event fails with std::invalid_argument("renderInfo is marked non-null but is null").
  static PageItemType valueOf(const pdf::PdfContentEvent* renderInfo);
};

}  // namespace folivex::data
