// Automatic framing of every page of a generated 500-page two-column document, beside MuPDF's own
// text extraction (mutool draw -F stext) of the same file, measured in the same run.
//
//   bench_autoframe [OUTPUT_DIR]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Utils.h"
#include "data/CropSettings.h"
#include "data/ProjectData.h"
#include "pdf/PdfDocument.h"
#include "support/TwoColumnDocument.h"

namespace {

using folivex::Utils;
namespace data = folivex::data;
using Clock = std::chrono::steady_clock;

// The generated document, the project's page count and page range, both loops and the per-page
// averages all take this value, so they stay in step when it changes.
constexpr int kPages = 500;

double millisSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Each call builds a new frame, so the project's two bounds and the page layouts never share one
// object. 612 by 792 points is a letter page.
std::shared_ptr<data::FrameData> wholePage() {
  return std::make_shared<data::FrameData>(0, 0, 612, 792, std::nullopt);
}

// The whole-page frame is the only one here, and the frame count in main relies on that. The
// group's two layouts come from separate calls, so changing one leaves the other alone.
std::shared_ptr<data::PageData> layout() {
  auto page = std::make_shared<data::PageData>();
  page->getFrames().push_back(wholePage());
  return page;
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path dir =
      argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path() / "folivex-bench-autoframe";
  std::filesystem::create_directories(dir);
  const std::filesystem::path pdfPath = dir / "two-columns-500.pdf";

  // Runs before any clock starts, so generating the document is in none of the figures.
  folivex::test::TwoColumnDocument::write(pdfPath, kPages, false);

  auto project = data::ProjectData::builder()
                     .pagesCount(kPages)
                     .autoFrameBounds(wholePage())
                     .backAutoFrameBounds(data::Optional<data::FrameData>::of(wholePage()))
                     .build();
  project->getGroups().push_back(std::make_shared<data::GroupData>(
      data::GroupData::GENERAL_GROUP_NAME, std::make_shared<data::PagesRange>(kPages), layout(),
      data::Optional<data::PageData>::of(layout())));
  const data::CropSettings reader;

  const auto openStart = Clock::now();
  const folivex::pdf::PdfDocument document = folivex::pdf::PdfDocument::open(pdfPath);
  const double openMs = millisSince(openStart);

  std::size_t items = 0;
  const auto itemsStart = Clock::now();
  for (int page = 1; page <= kPages; ++page) {
    items += Utils::getPageItemsBounds(document, page, folivex::geom::Rotation::R_0, true, std::nullopt).size();
  }
  const double itemsMs = millisSince(itemsStart);

  std::size_t frames = 0;
  const auto frameStart = Clock::now();
  for (int page = 1; page <= kPages; ++page) {
    // One page without a result ends the run with exit code 1, before mutool starts and before any
    // figure is printed.
    if (!Utils::autoFrame(document, reader, *project, page)) {
      std::fprintf(stderr, "page %d: nothing framed\n", page);
      return 1;
    }
    // Leaves out the whole-page frame from layout(). A page holding that frame and two columns has
    // size 3 and adds 2; 500 such pages give 1000, printed as 2.00 frames/page.
    frames += project->getPageData(page)->getFrames().size() - 1;
  }
  const double frameMs = millisSince(frameStart);

  const std::string command = "mutool draw -q -F stext -o /dev/null '" + pdfPath.string() + "' 2>/dev/null";
  const auto mutoolStart = Clock::now();
  // Blocks until the shell ends, so the time includes starting the processes. The result is a wait
  // status, not a plain exit code: on Linux a missing mutool (exit code 127) shows as 32512.
  const int status = std::system(command.c_str());
  const double mutoolMs = millisSince(mutoolStart);

  std::printf("document: %s (%d pages, 2 columns of %d lines, %zu page items)\n", pdfPath.c_str(), kPages,
              folivex::test::TwoColumnDocument::LINES_PER_COLUMN, items);
  std::printf("open:                      %8.1f ms\n", openMs);
  std::printf("page items only:           %8.1f ms  %6.3f ms/page\n", itemsMs, itemsMs / kPages);
  std::printf("automatic framing:         %8.1f ms  %6.3f ms/page  (%.2f frames/page)\n", frameMs, frameMs / kPages,
              static_cast<double>(frames) / kPages);
  // A failed mutool run only loses the comparison; the benchmark still returns 0.
  if (status == 0) {
    std::printf("mutool draw -F stext:      %8.1f ms  %6.3f ms/page  (process, open and all pages)\n", mutoolMs,
                mutoolMs / kPages);
  } else {
    std::printf("mutool draw -F stext:      not run (status %d; install mupdf-tools)\n", status);
  }
  return 0;
}
