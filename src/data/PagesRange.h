#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

namespace folivex::data {

// A parse failure of a page range text; the message quotes the text as typed, and what()
// of cause() (when set) says what was wrong with the failing item.
class PagesRangeError : public std::invalid_argument {
 public:
  PagesRangeError(const std::string& message, std::string cause)
      : std::invalid_argument(message), cause_(std::move(cause)) {}
  const std::string& cause() const { return cause_; }

 private:
  std::string cause_;
};

// An ascending set of 1-based page numbers, with the one text form of a page selection:
// runs of consecutive pages as "first-last", joined by commas ("1-3,7").
class PagesRange {
 public:
  PagesRange() = default;
  // Pages 1 .. pagesCount; pagesCount below 1 fails. Mind that PagesRange({3}) means this
  // constructor; a set of pages is passed as std::set<std::int32_t>{3}.
  explicit PagesRange(std::int32_t pagesCount);
  // A copy of the given pages; any number below 1 fails.
  explicit PagesRange(const std::set<std::int32_t>& pages);

  bool addPage(std::int32_t page);
  bool removePage(std::int32_t page);
  bool containsPage(std::int32_t page) const;
  const std::set<std::int32_t>& getPages() const { return pages_; }

  std::shared_ptr<PagesRange> clone() const { return std::make_shared<PagesRange>(*this); }

  bool operator==(const PagesRange& other) const { return pages_ == other.pages_; }
  std::int32_t hashCode() const;
  std::string toString() const;

  // Parses user text against the largest allowed page (see the grammar in the source).
  // Failures throw PagesRangeError "Incorrect pages range expression '<text>'!".
  static PagesRange valueOf(std::string_view pagesRangeExpr, std::int32_t maxPage);

  // The largest page that a stored range may name. Stored texts are read without a page
  // count, and a hand-edited "1-2147483647" would otherwise build billions of pages.
  static constexpr std::int32_t kMaxStoredPage = 100000;

  // The file converter: the text form, and reading without a page count (up to
  // kMaxStoredPage; beyond it the stored file is damaged).
  struct PagesRangeConverter {
    std::string toString(const PagesRange& range) const { return range.toString(); }
    PagesRange fromString(std::string_view text) const { return valueOf(text, kMaxStoredPage); }
  };
  static const PagesRangeConverter CONVERTER;

 private:
  std::set<std::int32_t> pages_;
};

std::ostream& operator<<(std::ostream& out, const PagesRange& range);

}  // namespace folivex::data
