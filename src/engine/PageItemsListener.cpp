/*
 * Turns the drawing events of a page into typed rectangles in crop space. Each event is first
 * boxed in user space, then mapped through the crop space, and kept unless a limit is set that it
 * misses. Results gather in content order until the caller reads or takes them.
 */
#include "engine/PageItemsListener.h"

#include <type_traits>

#include "engine/PageItemBounds.h"

namespace folivex::engine {

using data::PageItemData;

// OTHER never reaches the collected items, because contentBounds gives such events no box and
// onEvent drops them first.
PageItemData::PageItemType pageItemType(const pdf::PdfContentEvent& event) {
  if (std::holds_alternative<pdf::PdfTextEvent>(event)) return PageItemData::PageItemType::TEXT;
  if (std::holds_alternative<pdf::PdfImageEvent>(event)) return PageItemData::PageItemType::IMAGE;
  if (std::holds_alternative<pdf::PdfPathEvent>(event)) return PageItemData::PageItemType::GRAPHICS;
  return PageItemData::PageItemType::OTHER;
}

std::optional<pdf::PdfRectangle> contentBounds(const pdf::PdfContentEvent& event, bool includePaths) {
  // The explicit return type lets branches return either a rectangle or nullopt.
  return std::visit(
      [includePaths](const auto& e) -> std::optional<pdf::PdfRectangle> {
        using Event = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<Event, pdf::PdfTextEvent>) {
          return PageItemBounds::textBounds(e.ascentLine.start, e.ascentLine.end, e.descentLine.start,
                                            e.descentLine.end);
        } else if constexpr (std::is_same_v<Event, pdf::PdfImageEvent>) {
          return PageItemBounds::imageBounds(e.matrix);
        } else if constexpr (std::is_same_v<Event, pdf::PdfPathEvent>) {
          if (!includePaths) return std::nullopt;
          PageItemBounds::PathBox box(e.ctm);
          // All subpaths share one box, gaps included: under an identity matrix, points (0,0),
          // (10,0) and (50,20) give 0 to 50 by 0 to 20.
          for (const auto& subpath : e.subpaths) {
            for (const auto& segment : subpath.segments) {
              for (const auto& point : segment.points) box.add(point);
            }
          }
          return box.box();
        } else {
          return std::nullopt;
        }
      },
      event);
}

PageItemsListener::PageItemsListener(const CropSpace& cropSpace, bool includePaths,
                                     std::optional<geom::Rect> boundsLimit)
    : cropSpace_(cropSpace), includePaths_(includePaths), boundsLimit_(boundsLimit) {}

void PageItemsListener::onEvent(const pdf::PdfContentEvent& event) {
  const std::optional<pdf::PdfRectangle> box = contentBounds(event, includePaths_);
  if (!box) return;
  const geom::Rect bounds = cropSpace_.cropBounds(*box);
  // Tested after mapping, since the limit is in crop space too.
  if (boundsLimit_ && !boundsLimit_->intersects(bounds)) return;
  pageItems_.emplace_back(pageItemType(event), bounds);
}

}  // namespace folivex::engine
