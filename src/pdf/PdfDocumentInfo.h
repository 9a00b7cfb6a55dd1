#pragma once

#include <optional>
#include <string>

namespace folivex::pdf {

// Entries of a document's information dictionary, as UTF-8; an absent entry is empty.
struct PdfDocumentInfo {
  std::optional<std::string> title;
  std::optional<std::string> author;
  std::optional<std::string> creator;
  bool operator==(const PdfDocumentInfo&) const = default;
};

}  // namespace folivex::pdf
