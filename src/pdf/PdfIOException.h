#pragma once

#include "pdf/PdfException.h"

namespace folivex::pdf {

// An input that cannot be read as a PDF (missing, empty, not a PDF, damaged past repair), or an
// output that cannot be written.
class PdfIOException : public PdfException {
 public:
  explicit PdfIOException(const std::string& message) : PdfException(message) {}
};

}  // namespace folivex::pdf
