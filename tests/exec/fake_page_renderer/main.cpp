// A stand-in for the page renderer in UI tests: the same protocol and arguments, but each page
// image is a white picture of the page's size in crop space (at 72 dpi one pixel per point), so
// the window's geometry is right without rendering any content.
//
// Page mode (one argument, the Base64 of the PDF path): one response line per request line. The
// image type of the request picks an RGB, gray or 1-bit PNG; rotation and dpi are honoured.
// Final-PDF mode (a second argument): when the input ends, the PDF is copied to the output path.
//
// Environment, for tests that want more:
//   FOLIVEX_FAKE_RENDER_FAIL   pages that fail, as "3,5": the response reports
//                              "Cannot render page N" (the file is not written)
//   FOLIVEX_FAKE_RENDER_EMPTY  pages whose file is written empty (an image that does not decode)
//   FOLIVEX_FAKE_RENDER_LOG    a file that gets one line per request: "page ROTATION DPI PATH"
//
// A test points the application at it with tests/support/FakeRenderer.h (installFakeRenderer),
// which lays out an installation folder with bin/quillet leading here, to be set as FOLIVEX_HOME.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include "Utils.h"
#include "pdf/PdfDocument.h"
#include "service/render/PageImage.h"
#include "service/render/PageImageRenderRequest.h"
#include "service/render/PageImageRenderResponse.h"
#include "zef/ZEFUtils.h"

namespace {

namespace fs = std::filesystem;
using folivex::service::render::PageImage;
using folivex::service::render::PageImageRenderRequest;
using folivex::service::render::PageImageRenderResponse;
using folivex::service::render::PngFormat;

std::set<int> pagesOf(const char* variable) {
  std::set<int> pages;
  const char* value = std::getenv(variable);
  if (!value) return pages;
  std::stringstream list(value);
  for (std::string item; std::getline(list, item, ',');) {
    if (!item.empty()) pages.insert(std::stoi(item));
  }
  return pages;
}

PngFormat formatOf(PageImageRenderRequest::ImageType type) {
  switch (type) {
    case PageImageRenderRequest::ImageType::MONOCHROME: return PngFormat::GRAY;
    case PageImageRenderRequest::ImageType::BLACK_AND_WHITE: return PngFormat::BLACK_AND_WHITE;
    default: return PngFormat::COLOR;
  }
}

PageImageRenderResponse render(const folivex::pdf::PdfDocument& document, const PageImageRenderRequest& request,
                               const std::set<int>& failing, const std::set<int>& empty) {
  const int page = request.getPageNumber();
  if (failing.contains(page)) return PageImageRenderResponse(false, "Cannot render page " + std::to_string(page));
  const fs::path file = request.getPageImageFilePath();
  if (empty.contains(page)) {
    std::ofstream(file, std::ios::trunc);
    return PageImageRenderResponse(true, std::nullopt);
  }
  const auto size = folivex::Utils::getCropPageSize(document, page, request.getPageRotation());
  const double scale = request.getImageDpi() / 72.0;
  // The real renderer's rounding: a part of a pixel still gets one.
  const int width = std::max(1, static_cast<int>(std::ceil(size.width() * scale - 0.001)));
  const int height = std::max(1, static_cast<int>(std::ceil(size.height() * scale - 0.001)));
  if (request.getImageDpi() < 1 || request.getImageDpi() > 1200) {
    return PageImageRenderResponse(false, "Density out of range");
  }
  const PngFormat format = formatOf(request.getImageType());
  PageImage image(width, height, format == PngFormat::COLOR ? 3 : 1);
  writePng(file, image, format);
  return PageImageRenderResponse(true, std::nullopt);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "fake_page_renderer: no PDF" << std::endl;
    return 2;
  }
  const fs::path pdf = folivex::zef::ZEFUtils::decodeBase64(argv[1]);
  if (argc >= 3) {
    const fs::path output = folivex::zef::ZEFUtils::decodeBase64(argv[2]);
    for (std::string line; std::getline(std::cin, line);) {
    }
    std::error_code error;
    fs::copy_file(pdf, output, fs::copy_options::overwrite_existing, error);
    if (error) {
      std::cerr << "Cannot write " << output << ": " << error.message() << std::endl;
      return 1;
    }
    return 0;
  }
  const std::set<int> failing = pagesOf("FOLIVEX_FAKE_RENDER_FAIL");
  const std::set<int> empty = pagesOf("FOLIVEX_FAKE_RENDER_EMPTY");
  const char* logPath = std::getenv("FOLIVEX_FAKE_RENDER_LOG");
  std::ofstream log;
  if (logPath) log.open(logPath, std::ios::app);
  std::optional<folivex::pdf::PdfDocument> document;
  for (std::string line; std::getline(std::cin, line);) {
    PageImageRenderResponse response(false, std::nullopt);
    try {
      const PageImageRenderRequest request = PageImageRenderRequest::deserialize(line);
      if (log.is_open()) {
        log << request.getPageNumber() << ' ' << folivex::geom::name(request.getPageRotation()) << ' '
            << request.getImageDpi() << ' ' << request.getPageImageFilePath() << std::endl;
      }
      if (!document) document = folivex::pdf::PdfDocument::open(pdf);
      response = render(*document, request, failing, empty);
    } catch (const std::exception& e) {
      response = PageImageRenderResponse(false, e.what());
    }
    std::cout << response.serialize() << '\n' << std::flush;
  }
  return 0;
}
