#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "TocEntry.h"

namespace folivex::engine::epub {

// What goes into one image-only book: its title and author (either may be absent),
// the page images in reading order and the top-level table-of-contents entries,
// whose page numbers count the pages from 1.
class EpubBook {
 public:
  EpubBook(std::optional<std::string> title, std::optional<std::string> author);

  // An empty path stands for a missing image.
  void addPage(const std::filesystem::path& image);
  void addTocEntry(const TocEntry& entry);

  const std::optional<std::string>& title() const { return title_; }
  const std::optional<std::string>& author() const { return author_; }
  const std::vector<std::filesystem::path>& pages() const { return pages_; }
  const std::vector<TocEntry>& tocEntries() const { return tocEntries_; }

 private:
  std::optional<std::string> title_;
  std::optional<std::string> author_;
  std::vector<std::filesystem::path> pages_;
  std::vector<TocEntry> tocEntries_;
};

}  // namespace folivex::engine::epub
