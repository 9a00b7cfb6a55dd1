// Export benchmark: generated documents exported to a cropped PDF (and to an EPUB of 300 dpi
// black-and-white page images), each beside the floor that a peer tool sets for the same work:
// qpdf copying as many pages as the export writes, and mutool drawing the same output pages at the
// same density with as many processes as the export runs renderers.
//
//   bench_export [--books 200,800,2000] [--simple 10000] [--outline 20000] [--runs 5]
//                [--epub-max 800] [--folder DIR]
//
// Books: letter pages with two columns of text in two embedded TrueType fonts, compressed content,
// a small figure image per page, a balanced page tree and an outline entry per page (chapters and
// sections with positions); two frames per page. Simple: one line of text per page in a flat page
// tree, one frame per page. Outline: a document whose outline has that many entries, exported with
// and without its outline; the difference is set against qpdf copying that many pages.
//
// Each figure is the median of the runs; an export and its floor run in turn (export, floor, export,
// floor ...) and their ratio is taken pair by pair. Every export runs in a child process of its
// own, so that its peak memory is its own.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

#include "Utils.h"
#include "data/CropData.h"
#include "data/CropSettings.h"
#include "data/GroupData.h"
#include "data/PageData.h"
#include "data/ProjectData.h"
#include "engine/PdfCropServiceImpl.h"
#include "support/PdfFixtureWriter.h"
#include "zef/lang/concurrent/ExecutionControl.h"

namespace fs = std::filesystem;
using namespace folivex;
using test::PdfFixtureWriter;
using Clock = std::chrono::steady_clock;

namespace {

// ---------------------------------------------------------------------------------------------
// Measuring

struct Measurement {
  double seconds = 0;
  long peakKb = 0;          // the measured process itself
  long childrenPeakKb = 0;  // the largest of its child processes (renderers)
  double extra = 0;         // a figure the work reports itself (a cancellation's latency)
  bool ok = false;
};

// Runs work in a forked child and reports its wall time and peak resident memory. work may
// return a figure of its own.
Measurement measureInChild(const std::function<double()>& work) {
  int fds[2];
  if (::pipe(fds) != 0) std::exit(1);
  std::fflush(stdout);
  auto start = Clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    int status = 0;
    double extra = 0;
    try {
      extra = work();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "failed: %s\n", e.what());
      status = 1;
    }
    rusage self{}, children{};
    ::getrusage(RUSAGE_SELF, &self);
    ::getrusage(RUSAGE_CHILDREN, &children);
    double values[3] = {static_cast<double>(self.ru_maxrss), static_cast<double>(children.ru_maxrss), extra};
    (void)!::write(fds[1], values, sizeof values);
    std::_Exit(status);
  }
  ::close(fds[1]);
  double values[3] = {0, 0, 0};
  (void)!::read(fds[0], values, sizeof values);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  Measurement m;
  m.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  m.peakKb = static_cast<long>(values[0]);
  m.childrenPeakKb = static_cast<long>(values[1]);
  m.extra = values[2];
  m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return m;
}

// Runs several commands at once and reports the wall time until all have ended and the
// largest peak memory among them.
Measurement runCommands(const std::vector<std::vector<std::string>>& commands) {
  auto start = Clock::now();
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
  m.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return m;
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Medians of a series of export / floor pairs.
struct Series {
  std::vector<double> exports, floors, ratios, peaksMb;
  bool ok = true;
  void add(const Measurement& exported, const Measurement& floor) {
    exports.push_back(exported.seconds);
    floors.push_back(floor.seconds);
    ratios.push_back(exported.seconds / std::max(floor.seconds, 1e-6));
    peaksMb.push_back(std::max(exported.peakKb, exported.childrenPeakKb) / 1024.0);
    ok = ok && exported.ok && floor.ok;
  }
  double exportTime() const { return median(exports); }
  double floorTime() const { return median(floors); }
  double ratio() const { return median(ratios); }
  double peakMb() const { return *std::max_element(peaksMb.begin(), peaksMb.end()); }
};

// ---------------------------------------------------------------------------------------------
// Documents

std::string deflate(const std::string& data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                static_cast<uLong>(data.size()), Z_DEFAULT_COMPRESSION) != Z_OK) {
    throw std::runtime_error("deflate failed");
  }
  out.resize(size);
  return out;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("Cannot read " + path.string() + " (fonts-dejavu-core installs it)");
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A TrueType font embedded whole (compressed), as a simple font in WinAnsiEncoding over printable
// ASCII, with the widths of its own glyphs.
int addEmbeddedFont(PdfFixtureWriter& w, const fs::path& file, const std::string& name) {
  const std::string program = readFile(file);
  std::string widths;
  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  fz_font* font = nullptr;
  fz_try(ctx) {
    font = fz_new_font_from_memory(ctx, name.c_str(), reinterpret_cast<const unsigned char*>(program.data()),
                                   program.size(), 0, 0);
    for (int c = 32; c <= 126; ++c) {
      const int glyph = fz_encode_character(ctx, font, c);
      widths += std::to_string(static_cast<int>(std::lround(fz_advance_glyph(ctx, font, glyph, 0) * 1000))) + " ";
    }
  }
  fz_always(ctx) { fz_drop_font(ctx, font); }
  fz_catch(ctx) { widths.clear(); }
  fz_drop_context(ctx);
  if (widths.empty()) throw std::runtime_error("Cannot read the font " + file.string());
  const int fontFile = w.addStream("/Filter /FlateDecode /Length1 " + std::to_string(program.size()), deflate(program));
  const int descriptor = w.add("<< /Type /FontDescriptor /FontName /" + name +
                               " /Flags 34 /FontBBox [-770 -347 2105 1109] /ItalicAngle 0 /Ascent 759 /Descent -240"
                               " /CapHeight 729 /StemV 80 /FontFile2 " + PdfFixtureWriter::ref(fontFile) + " >>");
  return w.add("<< /Type /Font /Subtype /TrueType /BaseFont /" + name +
               " /FirstChar 32 /LastChar 126 /Widths [" + widths + "] /Encoding /WinAnsiEncoding /FontDescriptor " +
               PdfFixtureWriter::ref(descriptor) + " >>");
}

const fs::path kFonts = "/usr/share/fonts/truetype/dejavu";

std::string bookPageContent(int page) {
  static const char* const kWords[] = {"lorem", "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing",
                                       "elit", "sed", "do", "eiusmod", "tempor", "incididunt", "ut", "labore",
                                       "et", "dolore", "magna", "aliqua", "enim"};
  std::string content = PdfFixtureWriter::text("F2", 10, 72, 740, "Chapter " + std::to_string(1 + (page - 1) / 10) +
                                                                      ", section " + std::to_string(page));
  unsigned seed = static_cast<unsigned>(page) * 2654435761u;
  for (int column = 0; column < 2; ++column) {
    const double x = column == 0 ? 72 : 318;
    for (int line = 0; line < 58; ++line) {
      std::string text;
      while (text.size() < 40) {
        seed = seed * 1103515245u + 12345u;
        text += kWords[(seed >> 16) % 20];
        text += ' ';
      }
      content += "\n" + PdfFixtureWriter::text("F1", 9, x, 715 - line * 11.0, text);
    }
  }
  content += "\n" + PdfFixtureWriter::draw("Im1", 60, 0, 0, 40, 480, 60);
  return content + "\n" + PdfFixtureWriter::text("F1", 9, 300, 40, std::to_string(page));
}

// A book: see the header.
void writeBook(const fs::path& path, int pages) {
  PdfFixtureWriter w;
  const int serif = addEmbeddedFont(w, kFonts / "DejaVuSerif.ttf", "DejaVuSerif");
  const int bold = addEmbeddedFont(w, kFonts / "DejaVuSerif-Bold.ttf", "DejaVuSerif-Bold");
  const std::string fonts = "/Font << /F1 " + PdfFixtureWriter::ref(serif) + " /F2 " + PdfFixtureWriter::ref(bold) + " >>";
  std::vector<PdfFixtureWriter::OutlineItem> chapters;
  int node = 2;
  for (int page = 1; page <= pages; ++page) {
    if ((page - 1) % 10 == 0) {
      node = w.addPageTreeNode("");
      chapters.push_back({"Chapter " + std::to_string(1 + (page - 1) / 10), "", {}});
    }
    std::string pixels(32 * 32, '\0');
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<char>((i * 7 + page) & 0xff);
    const int image = w.addImage(32, 32, pixels);
    PdfFixtureWriter::Page p;
    p.content = deflate(bookPageContent(page));
    p.contentEntries = "/Filter /FlateDecode";
    p.resources = fonts + " /XObject << /Im1 " + PdfFixtureWriter::ref(image) + " >>";
    p.parent = node;
    const int number = w.addPage(p);
    const std::string ref = PdfFixtureWriter::ref(number);
    if (chapters.back().destination.empty()) chapters.back().destination = "/Dest [" + ref + " /XYZ 72 750 null]";
    // A section near the top of one column or the other, so that outline targets need positions.
    chapters.back().children.push_back(
        {"Section " + std::to_string(page), "/Dest [" + ref + " /XYZ " + (page % 2 ? "72" : "318") + " 600 null]", {}});
  }
  w.setOutline(chapters);
  w.setInfo("/Title " + PdfFixtureWriter::textString("A generated book") + " /Producer (bench_export)");
  w.writeTo(path);
}

// One line of text per page in a flat page tree; with entries > 0 also an outline of that many
// entries: a chapter per page with sections at positions down the page.
void writeSimple(const fs::path& path, int pages, int entries) {
  PdfFixtureWriter w;
  const int font = w.addStandardFont("Helvetica");
  std::vector<PdfFixtureWriter::OutlineItem> chapters;
  const int perPage = entries > 0 ? std::max(1, (entries + pages - 1) / pages) : 0;
  int made = 0;
  for (int page = 1; page <= pages; ++page) {
    PdfFixtureWriter::Page p;
    p.content = PdfFixtureWriter::text("F1", 12, 72, 700, "Page " + std::to_string(page));
    p.resources = "/Font << /F1 " + PdfFixtureWriter::ref(font) + " >>";
    const std::string ref = PdfFixtureWriter::ref(w.addPage(p));
    if (made < entries) {
      chapters.push_back({"Chapter " + std::to_string(page), "/Dest [" + ref + " /Fit]", {}});
      ++made;
      for (int s = 1; s < perPage && made < entries; ++s, ++made) {
        chapters.back().children.push_back({"Section " + std::to_string(page) + "." + std::to_string(s),
                                            "/Dest [" + ref + " /XYZ 72 " + std::to_string(750 - s * 30) + " null]", {}});
      }
    }
  }
  if (!chapters.empty()) w.setOutline(chapters);
  w.writeTo(path);
}

int objectCount(const fs::path& path) {
  fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
  int count = 0;
  pdf_document* doc = nullptr;
  fz_try(ctx) {
    doc = pdf_open_document(ctx, path.c_str());
    count = pdf_xref_len(ctx, doc) - 1;
  }
  fz_always(ctx) { pdf_drop_document(ctx, doc); }
  fz_catch(ctx) { count = -1; }
  fz_drop_context(ctx);
  return count;
}

// ---------------------------------------------------------------------------------------------
// Exports

std::vector<unsigned char> bytesOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A project over a source whose every page has the same frames (x, width pairs over the height of
// a letter page).
std::shared_ptr<data::ProjectData> projectOver(const std::vector<unsigned char>& bytes, int pages,
                                               const std::vector<std::pair<float, float>>& columns) {
  auto layout = std::make_shared<data::PageData>();
  layout->getFrames().push_back(std::make_shared<data::FrameData>(0, 0, 612, 792, std::nullopt));
  for (const auto& [x, width] : columns) layout->getFrames().push_back(std::make_shared<data::FrameData>(x, 40, width, 710, false));
  auto project = data::ProjectData::builder().pdfFilePath("source.pdf").pagesCount(pages).pdfHashCode(Utils::getPdfHashCode(bytes)).frontBackPages(false).build();
  project->getGroups().push_back(std::make_shared<data::GroupData>(data::GroupData::GENERAL_GROUP_NAME,
                                                                   std::make_shared<data::PagesRange>(pages), layout,
                                                                   data::Optional<data::PageData>::empty()));
  return project;
}

const std::vector<std::pair<float, float>> kTwoColumns = {{36, 275}, {316, 275}};
const std::vector<std::pair<float, float>> kOnePage = {{36, 540}};

// Cancels once its moment has come and notes how long the export took to stop after that.
class CancelAt : public zef::lang::concurrent::ExecutionControl {
 public:
  explicit CancelAt(Clock::time_point moment) : moment_(moment) {}
  void updateActivity(const std::string&) override {}
  void updateProgress(double, double) override {}
  void incrementProgress() override {}
  void resetProgress() override {}
  bool isCancelled() override { return Clock::now() >= moment_; }
  Clock::time_point moment() const { return moment_; }

 private:
  Clock::time_point moment_;
};

struct Export {
  const std::vector<unsigned char>* bytes;
  std::shared_ptr<data::ProjectData> project;
  std::shared_ptr<data::CropSettings> settings;

  Measurement pdf(const fs::path& result, bool outline) const {
    return measureInChild([&] {
      project->setCropData(data::CropData::builder().outputFilePath(result.string()).generateTableOfContents(outline).build());
      engine::PdfCropServiceImpl().cropPdf(settings.get(), project.get(), bytes, nullptr);
      return 0.0;
    });
  }
  Measurement epub(const fs::path& result) const {
    return measureInChild([&] {
      project->setCropData(data::CropData::builder()
                               .outputFormat(data::CropData::OutputFormat::EPUB)
                               .imageType(data::CropData::ImageType::BLACK_AND_WHITE)
                               .outputFilePath(result.string())
                               .build());
      engine::PdfCropServiceImpl().cropPdf(settings.get(), project.get(), bytes, nullptr);
      return 0.0;
    });
  }
  // Seconds from the cancellation request to the export's end, or a negative value when the
  // export ended without being cancelled.
  Measurement cancelledPdf(const fs::path& result, double after) const {
    return measureInChild([&] {
      project->setCropData(data::CropData::builder().outputFilePath(result.string()).build());
      CancelAt control(Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(after)));
      try {
        engine::PdfCropServiceImpl().cropPdf(settings.get(), project.get(), bytes, &control);
      } catch (const zef::lang::concurrent::CancellationException&) {
        return std::chrono::duration<double>(Clock::now() - control.moment()).count();
      }
      return -1.0;
    });
  }
};

Export exportOf(const fs::path& source, const std::vector<unsigned char>& bytes, int pages,
                const std::vector<std::pair<float, float>>& columns) {
  (void)source;
  return {&bytes, projectOver(bytes, pages, columns), data::CropSettings::builder().displayDensity(300).build()};
}

std::vector<std::string> qpdfCopy(const fs::path& source, int copies, const fs::path& out) {
  std::vector<std::string> command = {"qpdf", "--empty", "--pages"};
  for (int i = 0; i < copies; ++i) {
    command.push_back(source.string());
    command.push_back("1-z");
  }
  command.push_back("--");
  command.push_back(out.string());
  return command;
}

// mutool on the export's pages: one process per renderer the export runs, each a slice.
std::vector<std::vector<std::string>> mutoolDraw(const fs::path& pdf, int outputPages, int workers, const fs::path& out) {
  std::vector<std::vector<std::string>> draws;
  for (int w = 0; w < workers; ++w) {
    const int first = 1 + w * outputPages / workers;
    const int last = (w + 1) * outputPages / workers;
    if (first > last) continue;
    draws.push_back({"mutool", "draw", "-q", "-r", "300", "-c", "gray", "-o", (out / "page-%d.png").string(), pdf.string(),
                     std::to_string(first) + "-" + std::to_string(last)});
  }
  return draws;
}

// Cancels the export at several moments of its run and returns the longest time it took to stop.
double worstCancelLatency(const Export& e, const fs::path& result, double exportSeconds) {
  double worst = 0;
  for (double fraction : {0.1, 0.3, 0.5, 0.7, 0.85, 0.95}) {
    const Measurement m = e.cancelledPdf(result, fraction * exportSeconds);
    if (m.ok && m.extra >= 0) worst = std::max(worst, m.extra);
  }
  return worst;
}

std::vector<int> parseList(const std::string& text) {
  std::vector<int> values;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    if (!item.empty()) values.push_back(std::stoi(item));
  }
  return values;
}

const char* mark(bool ok) { return ok ? "" : "  FAILED"; }

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> books = {200, 800, 2000};
  int simplePages = 10000;
  int outlineEntries = 20000;
  int runs = 5;
  int epubMax = 800;
  fs::path out = fs::temp_directory_path() / "folivex-bench-export";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const std::string value = i + 1 < argc ? argv[i + 1] : "";
    if (arg == "--books") books = parseList(value);
    else if (arg == "--simple") simplePages = std::stoi(value);
    else if (arg == "--outline") outlineEntries = std::stoi(value);
    else if (arg == "--runs") runs = std::max(1, std::stoi(value));
    else if (arg == "--epub-max") epubMax = std::stoi(value);
    else if (arg == "--folder") out = value;
    else {
      std::fprintf(stderr,
                   "usage: bench_export [--books 200,800,2000] [--simple 10000] [--outline 20000] [--runs 5] "
                   "[--epub-max 800] [--folder DIR]\n");
      return 2;
    }
    ++i;
  }
  fs::remove_all(out);
  fs::create_directories(out / "mutool");
  if (!std::getenv(Utils::FOLIVEX_HOME.c_str())) {
    // Run from the build tree: the installation is the folder above bin/.
    ::setenv(Utils::FOLIVEX_HOME.c_str(), fs::canonical("/proc/self/exe").parent_path().parent_path().c_str(), 1);
  }
  const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
  double load[3] = {0, 0, 0};
  (void)!::getloadavg(load, 3);
  std::printf("%u processors, load average %.1f at the start; %d runs per figure (medians; export and floor in turn)\n",
              processors, load[0], runs);
  bool ok = true;

  // Books.
  std::printf("\nBooks: embedded TrueType fonts, compressed content, an image and an outline entry or more per page;\n"
              "two frames per page. Floors: qpdf copying the 2N output pages; mutool draw -r 300 -c gray of them.\n\n");
  std::printf("%6s %6s %7s | %8s %8s %6s %7s %6s %7s | %8s %8s %6s %7s\n", "pages", "output", "objects", "PDF s",
              "qpdf s", "ratio", "growth", "pages", "peak MB", "EPUB s", "mutool s", "ratio", "peak MB");
  double firstTime = 0;
  int firstPages = 0;
  for (int pages : books) {
    const fs::path source = out / ("book-" + std::to_string(pages) + ".pdf");
    writeBook(source, pages);
    const auto bytes = bytesOf(source);
    const Export e = exportOf(source, bytes, pages, kTwoColumns);
    const int outputPages = 2 * pages;
    const fs::path pdfResult = out / ("book-" + std::to_string(pages) + "-export.pdf");
    Series pdf;
    for (int r = 0; r < runs; ++r) {
      const Measurement exported = e.pdf(pdfResult, true);
      pdf.add(exported, runCommands({qpdfCopy(source, 2, out / "qpdf-copy.pdf")}));
    }
    if (firstPages == 0) {
      firstPages = pages;
      firstTime = pdf.exportTime();
    }
    std::printf("%6d %6d %7d | %8.3f %8.3f %5.2fx %6.2fx %5.1fx %7.1f |", pages, outputPages, objectCount(source),
                pdf.exportTime(), pdf.floorTime(), pdf.ratio(), pdf.exportTime() / firstTime,
                static_cast<double>(pages) / firstPages, pdf.peakMb());
    ok = ok && pdf.ok;
    if (pages <= epubMax) {
      const int workers = std::min(static_cast<int>(processors), outputPages);
      Series epub;
      for (int r = 0; r < runs; ++r) {
        const Measurement exported = e.epub(out / ("book-" + std::to_string(pages) + ".epub"));
        epub.add(exported, runCommands(mutoolDraw(pdfResult, outputPages, workers, out / "mutool")));
        fs::remove_all(out / "mutool");
        fs::create_directories(out / "mutool");
      }
      std::printf(" %8.2f %8.2f %5.2fx %7.1f%s\n", epub.exportTime(), epub.floorTime(), epub.ratio(), epub.peakMb(),
                  mark(pdf.ok && epub.ok));
      ok = ok && epub.ok;
    } else {
      std::printf(" %8s%s\n", "-", mark(pdf.ok));
    }
  }
  if (!books.empty()) {
    const int largest = books.back();
    const fs::path source = out / ("book-" + std::to_string(largest) + ".pdf");
    const auto bytes = bytesOf(source);
    const Export e = exportOf(source, bytes, largest, kTwoColumns);
    const Measurement one = e.pdf(out / "timing.pdf", true);
    std::printf("Cancelling the %d-page export at 10 %% ... 95 %% of its run: stopped within %.3f s at worst\n", largest,
                worstCancelLatency(e, out / "cancelled.pdf", one.seconds));
  }

  // Simple pages.
  if (simplePages > 0) {
    const fs::path source = out / "simple.pdf";
    writeSimple(source, simplePages, 0);
    const auto bytes = bytesOf(source);
    const Export e = exportOf(source, bytes, simplePages, kOnePage);
    Series pdf;
    for (int r = 0; r < runs; ++r) {
      const Measurement exported = e.pdf(out / "simple-export.pdf", true);
      pdf.add(exported, runCommands({qpdfCopy(source, 1, out / "qpdf-copy.pdf")}));
    }
    std::printf("\nSimple pages (flat page tree, one frame per page): %d pages: PDF export %.3f s, qpdf copy %.3f s, "
                "ratio %.2fx, peak %.1f MB%s\n",
                simplePages, pdf.exportTime(), pdf.floorTime(), pdf.ratio(), pdf.peakMb(), mark(pdf.ok));
    ok = ok && pdf.ok;
  }

  // A long outline.
  if (outlineEntries > 0) {
    const int pages = std::max(1, outlineEntries / 20);
    const fs::path source = out / "outline.pdf";
    writeSimple(source, pages, outlineEntries);
    const fs::path floorSource = out / "floor.pdf";
    writeSimple(floorSource, outlineEntries, 0);
    const auto bytes = bytesOf(source);
    const Export e = exportOf(source, bytes, pages, kOnePage);
    std::vector<double> withOutline, without, added, floors, ratios;
    bool outlineOk = true;
    for (int r = 0; r < runs; ++r) {
      const Measurement on = e.pdf(out / "outline-export.pdf", true);
      const Measurement off = e.pdf(out / "outline-export-none.pdf", false);
      const Measurement floor = runCommands({qpdfCopy(floorSource, 1, out / "qpdf-copy.pdf")});
      withOutline.push_back(on.seconds);
      without.push_back(off.seconds);
      added.push_back(on.seconds - off.seconds);
      floors.push_back(floor.seconds);
      ratios.push_back((on.seconds - off.seconds) / std::max(floor.seconds, 1e-6));
      outlineOk = outlineOk && on.ok && off.ok && floor.ok;
    }
    std::printf("\nOutline of %d entries on %d pages: export %.3f s with it, %.3f s without: it adds %.3f s; "
                "qpdf copies %d pages in %.3f s: ratio %.2fx%s\n",
                outlineEntries, pages, median(withOutline), median(without), median(added), outlineEntries,
                median(floors), median(ratios), mark(outlineOk));
    std::printf("Cancelling that export at 10 %% ... 95 %% of its run: stopped within %.3f s at worst\n",
                worstCancelLatency(e, out / "cancelled.pdf", median(withOutline)));
    ok = ok && outlineOk;
  }

  std::printf("\nOutputs (open or validate them): %s\n", out.c_str());
  return ok ? 0 : 1;
}
