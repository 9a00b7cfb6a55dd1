#include "engine/TableOfContents.h"

#include "engine/DestinationPosition.h"

namespace folivex::engine {

namespace {

// Names that lead to names are rare; a short chain bounds cycles among them.
constexpr int kMaxNameSteps = 8;

}  // namespace

std::optional<pdf::PdfDestination> TableOfContents::resolve(const pdf::PdfDestination& destination,
                                                            const Names& names) {
  const pdf::PdfDestination* current = &destination;
  for (int step = 0; step <= kMaxNameSteps; ++step) {
    if (current->isExplicit) return *current;
    const auto found = names.find(current->name);
    if (found == names.end()) return std::nullopt;
    current = &found->second;
  }
  return std::nullopt;
}

TocEntry TableOfContents::entry(const pdf::PdfOutlineItem& item, const Names& names) {
  std::optional<int> pageNumber;
  std::optional<pdf::PdfPoint> position;
  // Named destinations are what most authoring tools write; they count like the explicit one
  // they stand for, so that such outlines keep their pages.
  const std::optional<pdf::PdfDestination> target =
      item.destination ? resolve(*item.destination, names) : std::nullopt;
  if (target && target->pageNumber) {
    pageNumber = target->pageNumber;
    position = destinationPosition(target->kind, target->parameters);
  }
  return TocEntry(item.title, pageNumber, position, entries(item.children, names));
}

std::vector<TocEntry> TableOfContents::entries(const std::vector<pdf::PdfOutlineItem>& items, const Names& names) {
  std::vector<TocEntry> result;
  result.reserve(items.size());
  for (const pdf::PdfOutlineItem& item : items) result.push_back(entry(item, names));
  return result;
}

}  // namespace folivex::engine
