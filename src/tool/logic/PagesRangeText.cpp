/*
 * Reads a typed page list through data::PagesRange and compares it with the stored one. Nothing is
 * stored here: the caller acts on the returned Commit.
 */
#include "tool/logic/PagesRangeText.h"

#include <stdexcept>

namespace folivex::tool {

std::optional<data::PagesRange> PagesRangeText::parse(std::string_view text, std::int32_t pagesCount) {
  try {
    return data::PagesRange::valueOf(text, pagesCount);
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
}

PagesRangeText::Commit PagesRangeText::commit(std::string_view text, std::int32_t pagesCount,
                                              const data::PagesRange& current) {
  Commit result;
  std::optional<data::PagesRange> range = parse(text, pagesCount);
  // The default Commit is already INVALID with an empty range and text.
  if (!range) return result;
  result.kind = *range == current ? Commit::Kind::UNCHANGED : Commit::Kind::CHANGED;
  // The text is taken before the range is moved from.
  result.compactText = range->toString();
  result.range = std::move(*range);
  return result;
}

}  // namespace folivex::tool
