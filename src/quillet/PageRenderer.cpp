/*
 * Turns a request into a PNG file and reports the outcome as a response instead of an exception.
 * renderLine decodes a protocol line and hands it to render, which wraps renderOrThrow and turns
 * what it throws into a failed response. renderOrThrow checks the request, works out the pixel
 * size and matrix, draws the page into memory and writes the image. The document is opened once,
 * in the constructor, and shared by the requests that follow.
 */
#include "quillet/PageRenderer.h"

#include <cmath>
#include <new>
#include <stdexcept>
#include <string>

#include "engine/CropSpace.h"
#include "pdf/PdfPageRenderer.h"
#include "service/render/PageImage.h"

namespace folivex::quillet {

using service::render::PageImage;
using service::render::PageImageRenderRequest;
using service::render::PageImageRenderResponse;
using service::render::PngFormat;

namespace {

// Pixels along one side of crop space: a part of a pixel still gets one, as in the library's own
// rounding, with a small tolerance for sizes that are whole in decimal but not in binary.
long long pixelsFor(double points, double scale) {
  // For example, 595.276 points at scale 2 are 1190.552 pixels and give 1191, while 100.0005
  // pixels still give 100. A size of zero gives 1.
  return std::max(1LL, static_cast<long long>(std::ceil(points * scale - 0.001)));
}

}  // namespace

PageRenderer::PageRenderer(const std::filesystem::path& pdfFile) {
  try {
    document_ = pdf::PdfDocument::open(pdfFile);
  } catch (const std::exception& error) {
    // Kept instead of thrown: document_ stays empty, and renderOrThrow puts this text into its
    // error for each request.
    openError_ = error.what();
  }
}

PageImageRenderResponse PageRenderer::renderLine(const std::string& line) {
  std::optional<PageImageRenderRequest> request;
  try {
    request = PageImageRenderRequest::deserialize(line);
  } catch (const std::exception& error) {
    return PageImageRenderResponse(false, std::string("Bad request: ") + error.what());
  }
  return render(*request);
}

PageImageRenderResponse PageRenderer::render(const PageImageRenderRequest& request) {
  try {
    renderOrThrow(request);
    // Reached only after the image file has been written.
    return PageImageRenderResponse(true, std::nullopt);
  } catch (const std::bad_alloc&) {
    // Must stand before the std::exception handler, which would otherwise catch it too and lose
    // the page number.
    return PageImageRenderResponse(false, "Not enough memory to render page " +
                                              std::to_string(request.getPageNumber()));
  } catch (const std::exception& error) {
    return PageImageRenderResponse(false, error.what());
  }
}

void PageRenderer::renderOrThrow(const PageImageRenderRequest& request) {
  if (!document_) {
    throw std::runtime_error("Cannot open the PDF: " + openError_);
  }
  const int pageNumber = request.getPageNumber();
  const int pageCount = document_->pageCount();
  if (pageNumber < 1 || pageNumber > pageCount) {
    throw std::invalid_argument("Page " + std::to_string(pageNumber) + " is not in 1.." + std::to_string(pageCount));
  }
  const int dpi = request.getImageDpi();
  if (dpi < 1 || dpi > MAX_DPI) {
    throw std::invalid_argument("Density " + std::to_string(dpi) + " dpi is not in 1.." + std::to_string(MAX_DPI));
  }
  if (request.getPageImageFilePath().empty()) {
    throw std::invalid_argument("No image file given");
  }
  const pdf::PdfPage page = document_->page(pageNumber);
  const engine::CropSpace space(page.mediaBox(), page.cropBox(), page.rotation(), request.getPageRotation());
  const double scale = dpi / 72.0;
  const geom::Size size = space.cropPageSize();
  const long long width = pixelsFor(size.width(), scale);
  const long long height = pixelsFor(size.height(), scale);
  // The sides are tested first, so the product is at most 100,000 x 100,000 and fits a long long.
  // An image of 20,000 x 10,000 is exactly at the limit and passes. The casts to int below rely on
  // this check.
  if (width > MAX_SIDE || height > MAX_SIDE || width * height > MAX_PIXELS) {
    throw std::invalid_argument("The image of page " + std::to_string(pageNumber) + " at " + std::to_string(dpi) +
                                " dpi would be " + std::to_string(width) + " x " + std::to_string(height) +
                                " pixels, more than the renderer makes");
  }
  // Crop space is in points, 72 to the inch: at 144 dpi the scale is 2, and a crop-space point
  // (10, 20) lands at pixel position (20, 40).
  const pdf::PdfMatrix toPixels = space.cropMatrix().then(pdf::PdfMatrix{scale, 0, 0, scale, 0, 0});

  const bool color = request.getImageType() == PageImageRenderRequest::ImageType::COLOR;
  // Black and white is drawn with one component, just like monochrome; only the format given to
  // writePng tells them apart.
  PageImage image(static_cast<int>(width), static_cast<int>(height), color ? 3 : 1);
  pdf::PdfPageRenderer::render(page, toPixels, image.width, image.height, image.components, image.samples.data());
  if (request.isThickenImage()) {
    service::render::thicken(image);
  }
  PngFormat format = PngFormat::COLOR;
  switch (request.getImageType()) {
    case PageImageRenderRequest::ImageType::COLOR:
      format = PngFormat::COLOR;
      break;
    case PageImageRenderRequest::ImageType::MONOCHROME:
      format = PngFormat::GRAY;
      break;
    case PageImageRenderRequest::ImageType::BLACK_AND_WHITE:
      format = PngFormat::BLACK_AND_WHITE;
      break;
  }
  service::render::writePng(request.getPageImageFilePath(), image, format);
}

}  // namespace folivex::quillet
