/*
 * Sorts a content event into a page item kind by the alternative its variant holds.
 */
#include "data/PageItemData.h"

#include "zef/lang/ObjectUtils.h"

namespace folivex::data {

PageItemData::PageItemType PageItemData::valueOf(const pdf::PdfContentEvent* renderInfo) {
  // Has to come before the tests below, which dereference the pointer.
  zef::lang::ObjectUtils::requireNonNull(renderInfo, "renderInfo");
  if (std::holds_alternative<pdf::PdfTextEvent>(*renderInfo)) return PageItemType::TEXT;
  if (std::holds_alternative<pdf::PdfImageEvent>(*renderInfo)) return PageItemType::IMAGE;
  if (std::holds_alternative<pdf::PdfPathEvent>(*renderInfo)) return PageItemType::GRAPHICS;
  return PageItemType::OTHER;
}

}  // namespace folivex::data
