#pragma once

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "TocEntry.h"
#include "geom/Position.h"
#include "geom/Rect.h"
#include "pdf/PdfTypes.h"

namespace folivex::engine {

// Source page number → (output page number, placed rectangle in the source page's unturned
// crop space), in the order the output pages were added.
using PageMap = std::map<int, std::vector<std::pair<int, geom::Rect>>>;

// The output page that an outline position on a source page points to: the first placed
// rectangle that holds it (edges included); else the first whose rows hold it, right of its left
// edge; else the first whose bottom lies below it, right of its left edge; else the same two
// tests by height alone (a position left of every rectangle); else the page's first output page.
// Without a position, the first output page.
int findTargetPage(const std::vector<std::pair<int, geom::Rect>>& placed, const std::optional<geom::Position>& position);

// Converts an outline position (PDF user space of source page n) into that page's crop space.
using CropPositionOf = std::function<geom::Position(int pageNumber, const pdf::PdfPoint& position)>;

// The source outline re-targeted to output pages: entries whose page produced nothing and whose
// children map nowhere are dropped; an entry whose own page is gone points at its first surviving
// child's page. The result has no positions.
std::vector<TocEntry> croppedTocEntries(const std::vector<TocEntry>& entries, const PageMap& pageMap,
                                        const CropPositionOf& cropPositionOf);

}  // namespace folivex::engine
