#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "pdf/PdfDocument.h"
#include "service/render/PageImageRenderRequest.h"
#include "service/render/PageImageRenderResponse.h"

namespace folivex::quillet {

// The renderer's page mode: answers requests for page images of one PDF.
class PageRenderer {
 public:
  // Densities and sizes beyond these would only exhaust memory; such requests fail.
  static constexpr int MAX_DPI = 4800;
  static constexpr long long MAX_PIXELS = 200'000'000;
  static constexpr int MAX_SIDE = 100'000;

  // Opens the PDF; when it cannot be read, every request fails with the reason.
  explicit PageRenderer(const std::filesystem::path& pdfFile);

  // Renders the page of request into its PNG file. Never throws: a bad page, density or file
  // gives a response with succeed false and the reason.
  service::render::PageImageRenderResponse render(const service::render::PageImageRenderRequest& request);

  // The same for one protocol line (a request that does not decode fails like a bad page).
  service::render::PageImageRenderResponse renderLine(const std::string& line);

 private:
  void renderOrThrow(const service::render::PageImageRenderRequest& request);

  std::optional<pdf::PdfDocument> document_;
  std::string openError_;
};

}  // namespace folivex::quillet
