/*
 * Builds a text-heavy PDF directly from content-stream operators. The fonts are registered once
 * and shared by every page, each page's stream is then composed as a string, and the file is
 * written last. Filler words come from a generator seeded with the page number, so equal arguments
 * give equal text on every run.
 */
#include "support/TwoColumnDocument.h"

#include <string>

#include "support/PdfFixtureWriter.h"

namespace folivex::test {

namespace {

std::string pageContent(int page, bool withFigure) {
  static const char* const kWords[] = {"lorem", "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing",
                                       "elit", "sed", "do", "eiusmod", "tempor", "incididunt", "ut", "labore",
                                       "et", "dolore", "magna", "aliqua", "enim"};
  std::string content = PdfFixtureWriter::text("F2", 10, 72, 740, "Running head of page " + std::to_string(page));
  unsigned seed = static_cast<unsigned>(page) * 2654435761u;
  for (int column = 0; column < 2; ++column) {
    const double x = column == 0 ? 72 : 318;
    for (int line = 0; line < TwoColumnDocument::LINES_PER_COLUMN; ++line) {
      std::string text;
      // Whole words only: the longest, 11 letters plus a space, can join at 43 characters, so a
      // line ends with 44 to 55.
      while (text.size() < 44) {
        // Unsigned overflow wraps, which the generator relies on; the word comes from the upper
        // bits because the low ones repeat quickly.
        seed = seed * 1103515245u + 12345u;
        text += kWords[(seed >> 16) % 20];
        text += ' ';
      }
      // Baselines run from 715 down to 715 - 57 * 11 = 88, above the page number at 40.
      content += "\n" + PdfFixtureWriter::text("F1", 9, x, 715 - line * 11.0, text);
    }
  }
  if (withFigure) content += "\n0.5 w 0 0 1 RG 400 60 m 540 90 l 420 120 l S 0.8 g 72 60 120 30 re f";
  return content + "\n" + PdfFixtureWriter::text("F1", 9, 300, 40, std::to_string(page));
}

}  // namespace

void TwoColumnDocument::write(const std::filesystem::path& path, int pages, bool withFigure) {
  PdfFixtureWriter writer;
  const int times = writer.addStandardFont("Times-Roman", 683, -217);
  const int helvetica = writer.addStandardFont("Helvetica-Bold", 718, -207);
  const std::string resources =
      "/Font << /F1 " + PdfFixtureWriter::ref(times) + " /F2 " + PdfFixtureWriter::ref(helvetica) + " >>";
  for (int page = 1; page <= pages; ++page) {
    writer.addPage({.content = pageContent(page, withFigure), .resources = resources});
  }
  writer.writeTo(path);
}

}  // namespace folivex::test
