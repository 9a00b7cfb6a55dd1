// Times the PDF layer on a generated document: opening, content processing of every page, and
// copying every page into a new document through a form (as the export does) with saving.
//   bench_pdf_layer [pages] [output folder]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "pdf/PdfContentListener.h"
#include "pdf/PdfDocument.h"
#include "pdf/PdfFormXObject.h"
#include "pdf/PdfPage.h"
#include "support/PdfFixtureWriter.h"

using namespace folivex;

namespace {

// Discards the content of each event and keeps only a running total, so the measured time is
// almost wholly that of processing the pages.
struct Counter : pdf::PdfContentListener {
  void onEvent(const pdf::PdfContentEvent&) override { ++events; }
  long events = 0;
};

double since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  int pages = argc > 1 ? std::atoi(argv[1]) : 500;
  std::filesystem::path dir = argc > 2 ? argv[2] : std::filesystem::temp_directory_path();

  test::PdfFixtureWriter writer;
  int font = writer.addStandardFont("Times-Roman", 683, -217);
  std::string content;
  // Baselines run from 740 down to 740 - 44 * 15 = 80, two columns on each of the 45 lines.
  for (int line = 0; line < 45; ++line) {
    double y = 740 - line * 15;
    content += test::PdfFixtureWriter::text("F1", 11, 72, y, "The quick brown fox jumps over the lazy dog, again.");
    content += test::PdfFixtureWriter::text("F1", 11, 320, y, "A second column of text sits beside the first.");
  }
  content += test::PdfFixtureWriter::rectangle(60, 60, 492, 700, "S");
  for (int i = 0; i < pages; ++i) {
    writer.addPage({.content = content, .resources = "/Font << /F1 " + test::PdfFixtureWriter::ref(font) + " >>"});
  }
  std::string bytes = writer.build();

  auto start = std::chrono::steady_clock::now();
  // The source and the output share this session; declared before both, it is destroyed after
  // them.
  pdf::PdfSession session;
  pdf::PdfDocument source = pdf::PdfDocument::open(bytes, session);
  double openMs = since(start);

  start = std::chrono::steady_clock::now();
  // One counter serves every page, so the printed number of events is the total for the document.
  Counter counter;
  for (int n = 1; n <= source.pageCount(); ++n) source.page(n).processContent(counter);
  double contentMs = since(start);

  start = std::chrono::steady_clock::now();
  pdf::PdfDocument output = pdf::PdfDocument::create(session);
  for (int n = 1; n <= source.pageCount(); ++n) {
    // The form is made once per source page and drawn on two output pages, so the default 500
    // pages give 1000.
    pdf::PdfFormXObject form = output.copyPageAsForm(source.page(n));
    for (int part = 0; part < 2; ++part) {
      pdf::PdfPage page = output.addPage(257.04f, 347.76f);
      // Both parts draw the page at 0.6426 of its size; part 1 moves it down by 300 units,
      // bringing a higher strip of the source into the same 257.04 by 347.76 box.
      page.drawForm(form, {0.6426, 0, 0, 0.6426, 0, -300.0 * part});
      page.setVisibleBox({0, 0, 257.04f, 347.76f});
    }
  }
  output.save(dir / "bench_pdf_layer.pdf");
  // Taken after save(), so writing the file to disk counts as well.
  double writeMs = since(start);

  std::printf("pages %d, %.1f MB\n", pages, bytes.size() / 1e6);
  std::printf("open              %8.1f ms\n", openMs);
  std::printf("content (all)     %8.1f ms  (%.2f ms/page, %ld events)\n", contentMs, contentMs / pages,
              counter.events);
  std::printf("copy, draw, save  %8.1f ms  (%d output pages)\n", writeMs, output.pageCount());
  return 0;
}
