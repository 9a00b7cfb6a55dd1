// Export benchmark: a generated two-column document, two frames per page, exported to a cropped
// PDF and to an EPUB of 300 dpi black-and-white page images, each beside the floor that a peer
// tool sets for the same work: qpdf copying the same pages, and mutool drawing the same output
// pages at the same density with as many processes as the export uses renderers.
//
//   bench_export [PAGES] [OUTPUT_FOLDER]
//
// Every measurement runs in a child process of its own, so that its peak memory is its own.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "Utils.h"
#include "data/CropData.h"
#include "data/CropSettings.h"
#include "data/GroupData.h"
#include "data/PageData.h"
#include "data/ProjectData.h"
#include "engine/PdfCropServiceImpl.h"
#include "support/PdfFixtureWriter.h"

namespace fs = std::filesystem;
using namespace folivex;

namespace {

struct Measurement {
  double seconds = 0;
  long peakKb = 0;          // the measured process itself
  long childrenPeakKb = 0;  // the largest of its child processes (renderers)
  bool ok = false;
};

// Runs work in a forked child and reports its wall time and peak resident memory.
Measurement measureInChild(const std::function<void()>& work) {
  int fds[2];
  if (::pipe(fds) != 0) std::exit(1);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    int status = 0;
    try {
      work();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "failed: %s\n", e.what());
      status = 1;
    }
    rusage self{}, children{};
    ::getrusage(RUSAGE_SELF, &self);
    ::getrusage(RUSAGE_CHILDREN, &children);
    long values[2] = {self.ru_maxrss, children.ru_maxrss};
    (void)!::write(fds[1], values, sizeof values);
    std::_Exit(status);
  }
  ::close(fds[1]);
  long values[2] = {0, 0};
  (void)!::read(fds[0], values, sizeof values);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  Measurement m;
  m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  m.peakKb = values[0];
  m.childrenPeakKb = values[1];
  m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return m;
}

// Runs several commands at once and reports the wall time until all have ended and the
// largest peak memory among them.
Measurement runCommands(const std::vector<std::vector<std::string>>& commands) {
  auto start = std::chrono::steady_clock::now();
  std::vector<pid_t> pids;
  for (const auto& command : commands) {
    pid_t pid = ::fork();
    if (pid == 0) {
      std::vector<char*> argv;
      for (const auto& a : command) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      int devnull = ::open("/dev/null", O_WRONLY);
      ::dup2(devnull, 1);
      ::dup2(devnull, 2);
      ::execvp(argv[0], argv.data());
      std::_Exit(127);
    }
    pids.push_back(pid);
  }
  Measurement m;
  m.ok = true;
  for (pid_t pid : pids) {
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    m.peakKb = std::max(m.peakKb, usage.ru_maxrss);
    m.ok = m.ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return m;
}

// Two columns of Helvetica text on every page.
std::string twoColumnDocument(int pages) {
  test::PdfFixtureWriter w;
  int font = w.addStandardFont("Helvetica");
  const std::string words = "the quick brown fox jumps over a lazy dog while seven ";
  for (int p = 0; p < pages; ++p) {
    std::string content = "BT /F1 10 Tf 12 TL\n";
    for (int column = 0; column < 2; ++column) {
      content += "1 0 0 1 " + std::to_string(40 + column * 280) + " 740 Tm\n";
      for (int line = 0; line < 58; ++line) {
        std::string text = words.substr((p + line) % 10, 44);
        content += "(" + text + ") Tj T*\n";
      }
    }
    content += "ET\n";
    test::PdfFixtureWriter::Page page;
    page.content = content;
    page.resources = "/Font << /F1 " + test::PdfFixtureWriter::ref(font) + " >>";
    w.addPage(page);
  }
  return w.build();
}

void print(const char* label, const Measurement& m) {
  std::printf("%-44s %8.2f s  peak %7.1f MB", label, m.seconds, m.peakKb / 1024.0);
  if (m.childrenPeakKb) std::printf("  (largest renderer %6.1f MB)", m.childrenPeakKb / 1024.0);
  std::printf("%s\n", m.ok ? "" : "  FAILED");
}

}  // namespace

int main(int argc, char** argv) {
  const int pages = argc > 1 ? std::atoi(argv[1]) : 500;
  const fs::path out = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "folivex-bench-export";
  fs::remove_all(out);
  fs::create_directories(out / "mutool");
  if (!std::getenv(Utils::FOLIVEX_HOME.c_str())) {
    // Run from the build tree: the installation is the folder above bin/.
    ::setenv(Utils::FOLIVEX_HOME.c_str(), fs::canonical("/proc/self/exe").parent_path().parent_path().c_str(), 1);
  }

  const fs::path source = out / "source.pdf";
  {
    std::ofstream(source, std::ios::binary) << twoColumnDocument(pages);
  }
  std::ifstream in(source, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  auto layout = std::make_shared<data::PageData>();
  layout->getFrames().push_back(std::make_shared<data::FrameData>(0, 0, 612, 792, std::nullopt));
  layout->getFrames().push_back(std::make_shared<data::FrameData>(36, 40, 275, 710, false));
  layout->getFrames().push_back(std::make_shared<data::FrameData>(316, 40, 275, 710, false));
  auto project = data::ProjectData::builder().pdfFilePath(source.string()).pagesCount(pages).pdfHashCode(Utils::getPdfHashCode(bytes)).frontBackPages(false).build();
  project->getGroups().push_back(std::make_shared<data::GroupData>(
      data::GroupData::GENERAL_GROUP_NAME, std::make_shared<data::PagesRange>(pages), layout, data::Optional<data::PageData>::empty()));
  auto settings = data::CropSettings::builder().displayDensity(300).build();
  const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
  const int outputPages = 2 * pages;

  std::printf("%d source pages, %d output pages, %u processors\n", pages, outputPages, processors);

  const fs::path pdfResult = out / "export.pdf";
  Measurement pdfExport = measureInChild([&] {
    project->setCropData(data::CropData::builder().outputFilePath(pdfResult.string()).build());
    engine::PdfCropServiceImpl().cropPdf(settings.get(), project.get(), &bytes, nullptr);
  });
  Measurement qpdfCopy = runCommands(
      {{"qpdf", "--empty", "--pages", source.string(), "1-" + std::to_string(pages), "--", (out / "qpdf-copy.pdf").string()}});

  const fs::path epubResult = out / "export.epub";
  Measurement epubExport = measureInChild([&] {
    project->setCropData(data::CropData::builder()
                             .outputFormat(data::CropData::OutputFormat::EPUB)
                             .imageType(data::CropData::ImageType::BLACK_AND_WHITE)
                             .outputFilePath(epubResult.string())
                             .build());
    engine::PdfCropServiceImpl().cropPdf(settings.get(), project.get(), &bytes, nullptr);
  });

  // mutool on the same output pages: one process per renderer the export runs, each a slice.
  const int workers = std::min(static_cast<int>(processors), outputPages);
  std::vector<std::vector<std::string>> draws;
  for (int w = 0; w < workers; ++w) {
    int first = 1 + w * outputPages / workers;
    int last = (w + 1) * outputPages / workers;
    if (first > last) continue;
    draws.push_back({"mutool", "draw", "-q", "-r", "300", "-c", "gray", "-o", (out / "mutool" / "page-%d.png").string(),
                     pdfResult.string(), std::to_string(first) + "-" + std::to_string(last)});
  }
  Measurement mutoolDraw = runCommands(draws);

  std::printf("\n");
  print("PDF export (Folivex)", pdfExport);
  print("page copy floor (qpdf --empty --pages)", qpdfCopy);
  print("EPUB export, 300 dpi black and white", epubExport);
  char label[64];
  std::snprintf(label, sizeof label, "render floor (mutool draw -r 300, %d procs)", workers);
  print(label, mutoolDraw);
  std::printf("\nOutputs (open or validate them): %s\n", out.c_str());
  std::printf("  %s\n  %s\n", pdfResult.c_str(), epubResult.c_str());
  return pdfExport.ok && epubExport.ok ? 0 : 1;
}
