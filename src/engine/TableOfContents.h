#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "TocEntry.h"
#include "pdf/PdfDestination.h"
#include "pdf/PdfOutlineItem.h"

namespace folivex::engine {

// Turns a source document's outline into table-of-contents entries: one entry per item, in
// outline order and nesting, with the page and the point that its destination shows.
class TableOfContents {
 public:
  using Names = std::map<std::string, pdf::PdfDestination>;

  TableOfContents() = delete;

  static std::vector<TocEntry> entries(const std::vector<pdf::PdfOutlineItem>& items, const Names& names);
  static TocEntry entry(const pdf::PdfOutlineItem& item, const Names& names);

  // The explicit destination that a destination stands for: itself when explicit; for a named
  // one, what its name leads to in names (following names that lead to names, a few steps at
  // most). Absent for a name that leads nowhere.
  static std::optional<pdf::PdfDestination> resolve(const pdf::PdfDestination& destination, const Names& names);
};

}  // namespace folivex::engine
