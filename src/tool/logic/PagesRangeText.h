#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/PagesRange.h"

namespace folivex::tool {

// A page list typed into a text field, read against the project's page count (FieldTexts
// only checks it).
class PagesRangeText {
 public:
  PagesRangeText() = delete;

  // The range the text names, or nothing when it does not parse or names a page outside
  // 1 .. pagesCount. An empty text (or blanks only) is the empty range.
  static std::optional<data::PagesRange> parse(std::string_view text, std::int32_t pagesCount);

  // What committing a field's text means for the stored range current.
  struct Commit {
    enum class Kind { INVALID, UNCHANGED, CHANGED };
    Kind kind = Kind::INVALID;
    data::PagesRange range;      // the parsed range (INVALID: empty)
    std::string compactText;     // its compact form, what the field shows afterwards
  };
  static Commit commit(std::string_view text, std::int32_t pagesCount, const data::PagesRange& current);
};

}  // namespace folivex::tool
