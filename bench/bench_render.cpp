// The page renderer on every page of a generated 200-page document at 300 dpi, in each image type:
// one quillet and then one per core, beside `mutool draw` at the same density and parallelism in the
// same run; then drawing, thickening and PNG encoding measured apart, PNG at several zlib levels.
//
//   bench_render [OUTPUT_DIR]

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/CropSpace.h"
#include "pdf/PdfDocument.h"
#include "pdf/PdfPageRenderer.h"
#include "service/render/PageImage.h"
#include "service/render/PdfRenderServiceClient.h"
#include "support/TwoColumnDocument.h"
#include "support/TestPaths.h"

namespace {

namespace render = folivex::service::render;
using ImageType = render::PageImageRenderRequest::ImageType;
using Clock = std::chrono::steady_clock;

// The generated document, both runners and the per-page averages rely on this same count.
constexpr int kPages = 200;
constexpr int kDpi = 300;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Renders every page with `renderers` quillet processes, each fed by its own thread; seconds.
double runQuillet(const std::filesystem::path& pdf, const std::filesystem::path& out, ImageType type,
                  unsigned renderers, int& failures) {
  // Shared by all threads: each takes the next page when it is free, so a slow page does not hold
  // up the others.
  std::atomic<int> next{1};
  std::atomic<int> failed{0};
  const auto start = Clock::now();
  std::vector<std::thread> threads;
  for (unsigned i = 0; i < renderers; ++i) {
    threads.emplace_back([&] {
      // Created inside the timed span, one per thread, so the cost of setting up each client is
      // part of the result.
      render::PdfRenderServiceClient client(folivex::test::binaryDir() / "quillet", pdf, std::nullopt);
      // The atomic increment hands out each page once. Each thread also makes one last fetch
      // beyond kPages to learn that it is done: with 4 threads the counter ends at 1 + 200 + 4 =
      // 205.
      for (int page; (page = next++) <= kPages;) {
        const auto response = client.renderPageImage(render::PageImageRenderRequest(
            page, folivex::geom::Rotation::R_0, type, kDpi, type != ImageType::COLOR,
            (out / ("q" + std::to_string(page) + ".png")).string()));
        // A failed page is counted and the thread goes on with the next one, so the run always
        // tries all pages.
        if (!response.isSucceed()) {
          ++failed;
        }
      }
      client.finish();
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  // Read only after the joins, when no thread can still add to it.
  failures = failed;
  return secondsSince(start);
}

// The same pages with mutool draw, `processes` at once on consecutive page ranges; seconds, or a
// negative value when mutool is missing or fails.
double runMutool(const std::filesystem::path& pdf, const std::filesystem::path& out, ImageType type,
                 unsigned processes) {
  const std::string colorspace = type == ImageType::COLOR ? "rgb" : "gray";
  std::vector<std::thread> threads;
  std::atomic<bool> ok{true};
  const auto start = Clock::now();
  // Division rounded up, so that the ranges cover every page: 200 pages over 16 processes give 215
  // / 16 = 13 each, and the last range is the shorter 196 to 200.
  const int per = (kPages + static_cast<int>(processes) - 1) / static_cast<int>(processes);
  for (unsigned i = 0; i < processes; ++i) {
    const int first = static_cast<int>(i) * per + 1;
    const int last = std::min(kPages, first + per - 1);
    // Rounding up can use up the pages early: with 64 processes each takes 4, the first 50 cover
    // all 200, and the next would start at 201.
    if (first > last) {
      break;
    }
    // The range is captured by value because these variables end with the loop pass, while the
    // thread runs on; what is captured by reference lives until the joins.
    threads.emplace_back([&, first, last] {
      // mutool puts the page number in place of %d. The leading "m" keeps its files apart from the
      // "q" files in the same folder, and the single quotes keep paths with spaces whole.
      const std::string command = "mutool draw -q -r " + std::to_string(kDpi) + " -c " + colorspace + " -o '" +
                                  (out / "m%d.png").string() + "' '" + pdf.string() + "' " + std::to_string(first) +
                                  "-" + std::to_string(last) + " >/dev/null 2>&1";
      // std::system blocks until the command ends, which is why each process has a thread of its
      // own.
      if (std::system(command.c_str()) != 0) {
        ok = false;
      }
    });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  return ok ? secondsSince(start) : -1;
}

// Adds up the sizes of the files directly in the folder whose names begin with the prefix, so the
// two tools' outputs can be told apart.
std::uintmax_t folderBytes(const std::filesystem::path& dir, char prefix) {
  std::uintmax_t total = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().filename().string()[0] == prefix) {
      total += entry.file_size();
    }
  }
  return total;
}

// Drawing, thickening and PNG encoding of `pages` pages in this process, one thread.
void measureStages(const std::filesystem::path& pdf, const std::filesystem::path& out, int pages) {
  const folivex::pdf::PdfDocument document = folivex::pdf::PdfDocument::open(pdf);
  std::printf("\nStages in one thread, %d pages at %d dpi (ms per page; PNG size in KiB per page)\n", pages, kDpi);
  std::printf("%-16s %8s %8s |", "type", "draw", "thicken");
  const int levels[] = {0, 1, 2, 3, 6, 9};
  for (int level : levels) {
    std::printf("  png%d ms   KiB", level);
  }
  std::printf("\n");
  for (ImageType type : {ImageType::COLOR, ImageType::MONOCHROME, ImageType::BLACK_AND_WHITE}) {
    // MONOCHROME and BLACK_AND_WHITE are both drawn with one component and part only at the PNG
    // format.
    const int components = type == ImageType::COLOR ? 3 : 1;
    const render::PngFormat format = type == ImageType::COLOR        ? render::PngFormat::COLOR
                                     : type == ImageType::MONOCHROME ? render::PngFormat::GRAY
                                                                     : render::PngFormat::BLACK_AND_WHITE;
    double draw = 0;
    double thicken = 0;
    std::vector<double> encode(std::size(levels), 0);
    std::vector<std::uintmax_t> bytes(std::size(levels), 0);
    for (int page = 1; page <= pages; ++page) {
      const folivex::pdf::PdfPage pdfPage = document.page(page);
      const folivex::engine::CropSpace space(pdfPage.mediaBox(), pdfPage.cropBox(), pdfPage.rotation(),
                                             folivex::geom::Rotation::R_0);
      // PDF units are 1/72 inch, so 300 dpi gives about 4.167 pixels per unit.
      const double scale = kDpi / 72.0;
      // The small subtraction keeps floating-point noise from adding a pixel: a width of 612 comes
      // to 2550, and 2550.0000001 must not be rounded up to 2551.
      const int width = static_cast<int>(std::ceil(space.cropPageSize().width() * scale - 0.001));
      const int height = static_cast<int>(std::ceil(space.cropPageSize().height() * scale - 0.001));
      render::PageImage image(width, height, components);
      auto start = Clock::now();
      // The crop matrix applies first and the scale to pixels after it.
      folivex::pdf::PdfPageRenderer::render(pdfPage, space.cropMatrix().then({scale, 0, 0, scale, 0, 0}), width,
                                            height, components, image.samples.data());
      draw += secondsSince(start);
      start = Clock::now();
      // Runs for COLOR too, unlike in runQuillet, so the colour PNG figures here are for thickened
      // images.
      render::thicken(image);
      thicken += secondsSince(start);
      // Every level encodes the same finished image, so the columns differ by level alone.
      for (std::size_t i = 0; i < std::size(levels); ++i) {
        const auto file = out / ("s" + std::to_string(page) + ".png");
        std::filesystem::remove(file);  // the writer never replaces a file that holds something
        start = Clock::now();
        render::writePng(file, image, format, levels[i]);
        encode[i] += secondsSince(start);
        bytes[i] += std::filesystem::file_size(file);
      }
    }
    const std::string name(render::imageTypeName(type));
    std::printf("%-16s %8.1f %8.1f |", name.c_str(), draw * 1000 / pages, thicken * 1000 / pages);
    for (std::size_t i = 0; i < std::size(levels); ++i) {
      std::printf(" %8.1f %5.0f", encode[i] * 1000 / pages, bytes[i] / 1024.0 / pages);
    }
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Line buffering shows each finished row at once, even when the output goes to a pipe or file.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const std::filesystem::path dir =
      argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path() / "folivex-bench-render";
  std::filesystem::create_directories(dir);
  const std::filesystem::path pdf = dir / "two-columns-200.pdf";
  folivex::test::TwoColumnDocument::write(pdf, kPages, true);

  // hardware_concurrency() may return 0 when the count is unknown; at least one renderer is
  // needed.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const bool haveMutool = std::system("command -v mutool >/dev/null 2>&1") == 0;
  std::printf("%d letter pages of two-column text at %d dpi; %u cores\n", kPages, kDpi, cores);
  std::printf("(quillet thickens MONOCHROME and BLACK_AND_WHITE as exports do; mutool draws BLACK_AND_WHITE as gray:\n"
              " it writes no 1-bit PNG)\n\n");
  std::printf("%-16s %10s %10s %10s %10s %10s %10s %10s\n", "type", "renderers", "quillet s", "ms/page", "KiB/page",
              "mutool s", "ms/page", "KiB/page");
  for (ImageType type : {ImageType::COLOR, ImageType::MONOCHROME, ImageType::BLACK_AND_WHITE}) {
    const std::string name(render::imageTypeName(type));
    for (unsigned renderers : {1u, cores}) {
      const auto out = dir / (name + "-" + std::to_string(renderers));
      // Emptied first, because folderBytes counts every matching file, including those of an
      // earlier run.
      std::filesystem::remove_all(out);
      std::filesystem::create_directories(out);
      int failures = 0;
      const double quillet = runQuillet(pdf, out, type, renderers, failures);
      // Starts only after the quillet run has ended, so the two do not compete for the cores.
      // Without mutool the time is -1, and the table shows negative values.
      const double mutool = haveMutool ? runMutool(pdf, out, type, renderers) : -1;
      std::printf("%-16s %10u %10.2f %10.1f %10.0f %10.2f %10.1f %10.0f%s\n", name.c_str(), renderers, quillet,
                  quillet * 1000 / kPages, folderBytes(out, 'q') / 1024.0 / kPages, mutool, mutool * 1000 / kPages,
                  folderBytes(out, 'm') / 1024.0 / kPages, failures ? "  FAILURES" : "");
      if (failures) {
        std::fprintf(stderr, "%d pages failed\n", failures);
      }
    }
  }
  // The stage files go into the main folder with an "s" prefix, outside the folders measured
  // above.
  measureStages(pdf, dir, 20);
  std::printf("\nOutputs in %s\n", dir.string().c_str());
  return 0;
}
