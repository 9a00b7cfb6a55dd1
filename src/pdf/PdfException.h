#pragma once

#include <stdexcept>
#include <string>

namespace folivex::pdf {

// A failure of the PDF library: a damaged object it cannot repair, a page that does not exist,
// a write it cannot do. The message carries the library's own text.
class PdfException : public std::runtime_error {
 public:
  explicit PdfException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace folivex::pdf
