#pragma once

#include <stdexcept>
#include <string>

namespace folivex::service::crop {

// The failure of an export, with one of the engine's fixed messages ("No pages to crop!" ...),
// shown to the user unchanged. It carries no cause.
class PdfCropException : public std::runtime_error {
 public:
  explicit PdfCropException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace folivex::service::crop
