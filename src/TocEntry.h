#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "pdf/PdfTypes.h"

namespace folivex {

// One table-of-contents node. The position is in the source page's PDF user space (y up);
// the outline reader fills it exactly when it fills the page number.
class TocEntry {
 public:
  TocEntry() = default;
  TocEntry(std::string title, std::optional<int> pageNumber, std::optional<pdf::PdfPoint> position,
           std::vector<TocEntry> nestedTocEntries);

  const std::string& title() const { return title_; }
  const std::optional<int>& pageNumber() const { return pageNumber_; }
  const std::optional<pdf::PdfPoint>& position() const { return position_; }
  const std::vector<TocEntry>& nestedTocEntries() const { return nestedTocEntries_; }

  bool operator==(const TocEntry& other) const;
  std::int32_t hashCode() const;
  std::string toString() const;

 private:
  std::string title_;
  std::optional<int> pageNumber_;
  std::optional<pdf::PdfPoint> position_;
  std::vector<TocEntry> nestedTocEntries_;
};

std::ostream& operator<<(std::ostream& out, const TocEntry& entry);

}  // namespace folivex
