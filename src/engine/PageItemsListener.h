#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "data/PageItemData.h"
#include "engine/CropSpace.h"
#include "geom/Rect.h"
#include "pdf/PdfContentListener.h"

namespace folivex::engine {

// The kind of a content event: text runs, images and painted paths.
data::PageItemData::PageItemType pageItemType(const pdf::PdfContentEvent& event);

// The box of a content event in user space; none for a path without points, and none for a
// path when paths are not wanted.
std::optional<pdf::PdfRectangle> contentBounds(const pdf::PdfContentEvent& event, bool includePaths);

// Collects the items of one page in crop space, in content order: every text run (blank ones
// too), image and, when asked, painted path whose bounds strictly intersect the limit, with their
// full, unclipped bounds. It holds one page's state only.
class PageItemsListener : public pdf::PdfContentListener {
 public:
  using PageItem = std::pair<data::PageItemData::PageItemType, geom::Rect>;

  PageItemsListener(const CropSpace& cropSpace, bool includePaths, std::optional<geom::Rect> boundsLimit);

  void onEvent(const pdf::PdfContentEvent& event) override;

  const std::vector<PageItem>& pageItems() const { return pageItems_; }
  std::vector<PageItem> takePageItems() { return std::move(pageItems_); }

 private:
  CropSpace cropSpace_;
  bool includePaths_;
  std::optional<geom::Rect> boundsLimit_;
  std::vector<PageItem> pageItems_;
};

}  // namespace folivex::engine
