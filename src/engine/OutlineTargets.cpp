#include "engine/OutlineTargets.h"

namespace folivex::engine {

using geom::Position;
using geom::Rect;

int findTargetPage(const std::vector<std::pair<int, Rect>>& placed, const std::optional<Position>& position) {
  if (position) {
    const Position& pos = *position;
    const std::function<bool(const Rect&)> tiers[] = {
        [&](const Rect& r) { return r.includes(pos); },
        [&](const Rect& r) { return r.top() <= pos.y() && pos.y() <= r.top() + r.height() && pos.x() >= r.left(); },
        [&](const Rect& r) { return pos.y() <= r.top() + r.height() && pos.x() >= r.left(); },
        // Left of every frame: a destination that gives a height only (FitH, XYZ with a null
        // left) has its left at 0, which would send it to the page's first frame whatever its
        // height. The same two tests by height alone find the frame at that height.
        [&](const Rect& r) { return r.top() <= pos.y() && pos.y() <= r.top() + r.height(); },
        [&](const Rect& r) { return pos.y() <= r.top() + r.height(); },
    };
    for (const auto& test : tiers) {
      for (const auto& [page, rect] : placed) {
        if (test(rect)) return page;
      }
    }
  }
  return placed.front().first;
}

std::vector<TocEntry> croppedTocEntries(const std::vector<TocEntry>& entries, const PageMap& pageMap,
                                        const CropPositionOf& cropPositionOf) {
  std::vector<TocEntry> result;
  for (const TocEntry& entry : entries) {
    std::optional<int> mappedPage;
    if (entry.pageNumber()) {
      auto found = pageMap.find(*entry.pageNumber());
      if (found != pageMap.end() && !found->second.empty()) {
        std::optional<Position> position;
        if (entry.position()) position = cropPositionOf(*entry.pageNumber(), *entry.position());
        mappedPage = findTargetPage(found->second, position);
      }
    }
    std::vector<TocEntry> children = croppedTocEntries(entry.nestedTocEntries(), pageMap, cropPositionOf);
    if (!mappedPage && children.empty()) continue;
    int page = mappedPage ? *mappedPage : *children.front().pageNumber();
    result.emplace_back(entry.title(), page, std::nullopt, std::move(children));
  }
  return result;
}

}  // namespace folivex::engine
