/*
 * Gives table-of-contents nodes value semantics: equality, hash and text form each walk the whole
 * subtree by recursing through the nested entries. Equality and hash use the paired helpers
 * doubleEquals and doubleHash for coordinates, and must change together so that equal entries keep
 * equal hashes.
 */
#include "TocEntry.h"

#include "zef/lang/JavaNumbers.h"

namespace folivex {

using zef::lang::doubleEquals;
using zef::lang::doubleHash;
using zef::lang::doubleToString;

TocEntry::TocEntry(std::string title, std::optional<int> pageNumber, std::optional<pdf::PdfPoint> position,
                   std::vector<TocEntry> nestedTocEntries)
    : title_(std::move(title)),
      pageNumber_(pageNumber),
      position_(position),
      nestedTocEntries_(std::move(nestedTocEntries)) {}

bool TocEntry::operator==(const TocEntry& o) const {
  // Comparing has_value() here lets the next test read both positions after checking only one.
  if (title_ != o.title_ || pageNumber_ != o.pageNumber_ || position_.has_value() != o.position_.has_value()) {
    return false;
  }
  if (position_ && !(doubleEquals(position_->x, o.position_->x) && doubleEquals(position_->y, o.position_->y))) {
    return false;
  }
  return nestedTocEntries_ == o.nestedTocEntries_;
}

// Folds in title, page, position and children with factor 31, in unsigned arithmetic because it
// wraps where signed overflow is undefined. A default entry gives 1, from the children's starting
// value.
std::int32_t TocEntry::hashCode() const {
  std::uint32_t h = 0;
  for (unsigned char c : title_) h = 31u * h + c;
  // A missing page hashes like page 0; operator== still tells them apart.
  h = 31u * h + static_cast<std::uint32_t>(pageNumber_.value_or(0));
  std::uint32_t p = 0;
  if (position_) p = 31u * static_cast<std::uint32_t>(doubleHash(position_->x)) + static_cast<std::uint32_t>(doubleHash(position_->y));
  h = 31u * h + p;
  std::uint32_t children = 1;
  for (const TocEntry& child : nestedTocEntries_) children = 31u * children + static_cast<std::uint32_t>(child.hashCode());
  h = 31u * h + children;
  return static_cast<std::int32_t>(h);
}

std::string TocEntry::toString() const {
  std::string out = "TocEntry[title=" + title_ + ", pageNumber=" + (pageNumber_ ? std::to_string(*pageNumber_) : "null") +
                    ", position=";
  out += position_ ? "(" + doubleToString(position_->x) + ", " + doubleToString(position_->y) + ")" : "null";
  out += ", nestedTocEntries=[";
  for (std::size_t i = 0; i < nestedTocEntries_.size(); ++i) {
    if (i) out += ", ";
    out += nestedTocEntries_[i].toString();
  }
  return out + "]]";
}

std::ostream& operator<<(std::ostream& out, const TocEntry& entry) { return out << entry.toString(); }

}  // namespace folivex
