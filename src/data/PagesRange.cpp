/*
 * Holds a sorted set of page numbers from 1 up and converts it to and from compact text such as
 * "1-3,5". Pages added one by one are checked against the lower bound only; valueOf also applies
 * an upper one. It splits the text at commas and hyphens, checks each item's bounds and inserts
 * its pages, turning an item's failure into a PagesRangeError. What toString writes can be read
 * back if maxPage is at least the largest page.
 */
#include "data/PagesRange.h"

#include "zef/lang/JavaNumbers.h"

#include <charconv>
#include <vector>

#include "data/Record.h"

namespace folivex::data {

const PagesRange::PagesRangeConverter PagesRange::CONVERTER{};

PagesRange::PagesRange(std::int32_t pagesCount) {
  checkArgument(pagesCount >= 1);
  // Pages come in ascending order, so the end() hint spares a search for each insertion.
  for (std::int32_t page = 1; page <= pagesCount; ++page) pages_.insert(pages_.end(), page);
}

PagesRange::PagesRange(const std::set<std::int32_t>& pages) {
  for (std::int32_t page : pages) checkArgument(page >= 1);
  pages_ = pages;
}

bool PagesRange::addPage(std::int32_t page) {
  checkArgument(page >= 1);
  return pages_.insert(page).second;
}

bool PagesRange::removePage(std::int32_t page) {
  checkArgument(page >= 1);
  return pages_.erase(page) > 0;
}

bool PagesRange::containsPage(std::int32_t page) const {
  checkArgument(page >= 1);
  return pages_.count(page) > 0;
}

// The sum does not depend on order, and unsigned arithmetic lets it wrap without undefined
// behaviour. Different sets may collide: {1,2} and {3} both give 3.
std::int32_t PagesRange::hashCode() const {
  std::uint32_t sum = 0;
  for (std::int32_t page : pages_) sum += static_cast<std::uint32_t>(page);
  return static_cast<std::int32_t>(sum);
}

std::string PagesRange::toString() const {
  std::string out;
  auto it = pages_.begin();
  while (it != pages_.end()) {
    std::int32_t first = *it;
    std::int32_t last = first;
    ++it;
    // Extends the run while the next page follows directly; the test against the maximum comes
    // first because last + 1 would overflow there. {1,2,3,5} gives "1-3,5", and a run of two is
    // also written with a hyphen.
    while (it != pages_.end() && last != std::numeric_limits<std::int32_t>::max() && *it == last + 1) {
      last = *it;
      ++it;
    }
    if (!out.empty()) out += ",";
    out += std::to_string(first);
    if (last != first) out += "-" + std::to_string(last);
  }
  return out;
}

namespace {

// Carries just the reason out of the parsing steps; valueOf catches it and adds the whole
// expression.
struct ItemError {
  std::string message;
};

// Keeps empty pieces, so "8-" gives "8" and "". The pieces are views into text, which must outlive
// them.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (true) {
    std::size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// The piece must not be empty, which valueOf ensures by dropping empty ones.
std::int32_t parsePage(std::string_view piece) {
  // A hyphen has split the item already, so a piece holds no minus sign of its own.
  const std::optional<std::int32_t> value = zef::lang::parseInt(piece);
  if (!value || piece[0] == '-') throw ItemError{"For input string: \"" + std::string(piece) + "\""};
  return *value;
}

// White space as a text field may hold it: the ASCII separators and the Unicode space,
// line and paragraph separators, except the no-break spaces (U+00A0, U+2007, U+202F).
bool isWhiteSpace(char32_t c) {
  return c == ' ' || (c >= '\t' && c <= '\r') || (c >= 0x1c && c <= 0x1f) || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x2006) || (c >= 0x2008 && c <= 0x200a) || c == 0x2028 || c == 0x2029 ||
         c == 0x205f || c == 0x3000;
}

// Whether the UTF-8 text holds nothing but white space; a malformed sequence is no space.
bool isBlankText(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    auto byte = static_cast<unsigned char>(text[i]);
    // A four-byte lead gets length 0 and counts as no space, which loses nothing because
    // isWhiteSpace accepts no character above U+FFFF.
    std::size_t length = byte < 0x80 ? 1 : (byte & 0xE0) == 0xC0 ? 2 : (byte & 0xF0) == 0xE0 ? 3 : 0;
    if (length == 0 || i + length > text.size()) return false;
    // Takes the lead byte's payload bits, then six from each following byte: E3 80 80 gives 3,
    // then 0xC0, then U+3000.
    char32_t c = length == 1 ? byte : byte & (length == 2 ? 0x1F : 0x0F);
    for (std::size_t k = 1; k < length; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      c = (c << 6) | (next & 0x3F);
    }
    if (!isWhiteSpace(c)) return false;
    i += length;
  }
  return true;
}

}  // namespace

// With maxPage 10, "1-3, 5, 8-" gives 1, 2, 3, 5, 8, 9 and 10, and "-4" gives 1 to 4. Blank text
// gives an empty range whatever maxPage is.
PagesRange PagesRange::valueOf(std::string_view pagesRangeExpr, std::int32_t maxPage) {
  std::string text;
  for (char c : pagesRangeExpr) {
    if (c != ' ') text += c;
  }
  PagesRange range;
  if (isBlankText(text)) return range;

  std::vector<std::string_view> items = split(text, ',');
  while (!items.empty() && items.back().empty()) items.pop_back();
  try {
    for (std::string_view item : items) {
      std::vector<std::string_view> pieces;
      for (std::string_view piece : split(item, '-')) {
        if (!piece.empty()) pieces.push_back(piece);
      }
      if (pieces.empty()) throw ItemError{"Malformed pages range item '" + std::string(item) + "'"};
      std::int32_t first = parsePage(pieces.front());
      std::int32_t from = first;
      std::int32_t to = first;
      if (pieces.size() == 1) {
        // The empty pieces are gone by now, so the item's own first or last character tells which
        // end is open.
        if (item.front() == '-') {
          from = 1;
        } else if (item.back() == '-') {
          to = maxPage;
        }
      } else {
        to = parsePage(pieces.back());
      }
      // from needs no test of its own against maxPage, as it cannot exceed to. With maxPage 5,
      // "8-" becomes 8 to 5 and fails.
      if (from < 1 || to < 1 || to < from || to > maxPage) {
        throw ItemError{"Pages range is invalid or out of bounds [1, " + std::to_string(maxPage) + "]!"};
      }
      // The 64-bit counter can step past the largest 32-bit page and end the loop. Overlapping
      // items are harmless, since the set drops duplicates.
      for (std::int64_t page = from; page <= to; ++page) range.pages_.insert(static_cast<std::int32_t>(page));
    }
  } catch (const ItemError& error) {
    throw PagesRangeError("Incorrect pages range expression '" + std::string(pagesRangeExpr) + "'!", error.message);
  }
  return range;
}

std::ostream& operator<<(std::ostream& out, const PagesRange& range) { return out << range.toString(); }

}  // namespace folivex::data
