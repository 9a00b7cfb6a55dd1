/*
 * Collects the pages and contents entries in call order and rejects an empty image path at once;
 * whether files exist and page numbers fit is left to EpubWriter::validate.
 */
#include "engine/epub/EpubBook.h"

#include <stdexcept>

#include "zef/lang/ObjectUtils.h"

namespace folivex::engine::epub {

EpubBook::EpubBook(std::optional<std::string> title, std::optional<std::string> author)
    : title_(std::move(title)), author_(std::move(author)) {}

void EpubBook::addPage(const std::filesystem::path& image) {
  if (image.empty()) throw std::invalid_argument(zef::lang::ObjectUtils::nullMessage("image"));
  pages_.push_back(image);
}

void EpubBook::addTocEntry(const TocEntry& entry) { tocEntries_.push_back(entry); }

}  // namespace folivex::engine::epub
