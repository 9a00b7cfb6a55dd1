/*
 * Generates small PDFs whose text, positions and outline can be computed by a test as well as
 * written to disk. The writers and the public helpers share the same formulas, so an expected
 * line, baseline or bookmark comes from the function that produced it. Text pages are added first
 * because destinations refer to their object numbers; the outline is then converted to PDF syntax,
 * and the file is written last.
 */
#include "support/UiTestDocument.h"

#include <algorithm>
#include <stdexcept>

#include "support/PdfFixtureWriter.h"

namespace folivex::test {

namespace {

using Writer = PdfFixtureWriter;

// Lines count from 1 here, as lineText and lineBaseline expect.
std::string textLines(const std::string& font, int pageNumber, int lines, double pageHeight) {
  std::string content;
  for (int line = 1; line <= lines; ++line) {
    content += Writer::text(font, UiTestDocument::FONT_SIZE, UiTestDocument::MARGIN,
                            UiTestDocument::lineBaseline(line, pageHeight), UiTestDocument::lineText(pageNumber, line)) +
               "\n";
  }
  return content;
}

// Adds `pages` text pages of width x height; returns their object numbers in page order.
std::vector<int> addTextPages(Writer& writer, int pages, double width, double height, int lines) {
  if (pages < 1) throw std::invalid_argument("a test document needs at least one page");
  const int font = writer.addStandardFont("Helvetica");
  const std::string resources = "/Font << /F1 " + Writer::ref(font) + " >>";
  std::vector<int> numbers;
  // Page numbers start at 1 but the vector at 0, so page P is found at numbers[P - 1].
  for (int page = 1; page <= pages; ++page) {
    numbers.push_back(writer.addPage({.mediaBox = FixtureBox{0, 0, width, height},
                                      .content = textLines("F1", page, lines, height),
                                      .resources = resources}));
  }
  return numbers;
}

// The final 0 of an /XYZ destination leaves the reader's zoom unchanged.
std::string xyz(int pageObject, double left, double top) {
  return "[" + Writer::ref(pageObject) + " /XYZ " + Writer::number(left) + " " + Writer::number(top) + " 0]";
}

}  // namespace

std::string UiTestDocument::lineText(int pageNumber, int line) {
  return "Page " + std::to_string(pageNumber) + ", line " + std::to_string(line) +
         ". Frames cut this text into screens for a small reader.";
}

double UiTestDocument::lineBaseline(int line, double pageHeight) {
  return pageHeight - MARGIN - FONT_SIZE - (line - 1) * LEADING;
}

void UiTestDocument::writeTextPages(const std::filesystem::path& path, int pages) {
  Writer writer;
  addTextPages(writer, pages, PAGE_WIDTH, PAGE_HEIGHT, LINES_PER_PAGE);
  writer.writeTo(path);
}

void UiTestDocument::writeLandscapePages(const std::filesystem::path& path, int pages) {
  Writer writer;
  addTextPages(writer, pages, PAGE_HEIGHT, PAGE_WIDTH, LANDSCAPE_LINES_PER_PAGE);
  writer.writeTo(path);
}

std::vector<UiTestDocument::OutlineEntry> UiTestDocument::outline(int pages) {
  // Two entries point at page 3 or later, so a shorter document would lack their target page.
  if (pages < 3) throw std::invalid_argument("the outlined test document needs at least three pages");
  const double top = PAGE_HEIGHT - MARGIN;
  const double line21 = lineBaseline(21) + FONT_SIZE;
  // With 12 pages, Section 1.2 leads to page 4 and Chapter 2 to page 6; with 3 pages, the lower
  // bound puts both on page 3. Part One has no top and so becomes /Fit.
  return {
      {.title = "Part One",
       .pageNumber = 1,
       .children = {{.title = "Chapter 1",
                     .pageNumber = 1,
                     .top = top,
                     .children = {{.title = "Section 1.1", .pageNumber = 2, .top = top, .namedDestination = "section-1.1"},
                                  {.title = "Section 1.2", .pageNumber = std::max(3, pages / 3), .top = line21}}},
                    {.title = "Chapter 2",
                     .pageNumber = std::max(3, pages / 2),
                     .top = top,
                     .namedDestination = "chapter-2",
                     .throughAction = true}}},
      {.title = "Appendix", .pageNumber = pages, .top = top},
      {.title = "Notes"},
  };
}

void UiTestDocument::writeOutlinedPages(const std::filesystem::path& path, int pages) {
  // Computed before any page is added, so a page count below 3 throws without touching the file.
  const std::vector<OutlineEntry> entries = outline(pages);
  Writer writer;
  const std::vector<int> page = addTextPages(writer, pages, PAGE_WIDTH, PAGE_HEIGHT, LINES_PER_PAGE);
  std::vector<std::pair<std::string, std::string>> named;

  // Dereferences the page number unchecked, so callers must first make sure that the entry has
  // one.
  const auto explicitDestination = [&](const OutlineEntry& entry) {
    const int object = page[*entry.pageNumber - 1];
    return entry.top ? xyz(object, MARGIN, *entry.top) : "[" + Writer::ref(object) + " /Fit]";
  };
  // The lambda receives itself as an argument because it cannot name itself while its return value
  // recurses through the children. An entry without a page keeps an empty destination string.
  const auto convert = [&](const auto& self, const std::vector<OutlineEntry>& from) -> std::vector<Writer::OutlineItem> {
    std::vector<Writer::OutlineItem> items;
    for (const OutlineEntry& entry : from) {
      std::string destination;
      if (entry.pageNumber && entry.namedDestination.empty()) {
        destination = "/Dest " + explicitDestination(entry);
      } else if (entry.pageNumber) {
        // The page target goes into the name tree, while the outline item carries only the name,
        // either directly or inside a GoTo action.
        named.emplace_back(entry.namedDestination, explicitDestination(entry));
        const std::string name = Writer::literal(entry.namedDestination);
        destination = entry.throughAction ? "/A << /S /GoTo /D " + name + " >>" : "/Dest " + name;
      }
      items.push_back({entry.title, destination, self(self, entry.children)});
    }
    return items;
  };
  // Conversion must come before the name tree is set, since it fills the list of named
  // destinations on the way.
  writer.setOutline(convert(convert, entries));
  writer.setNameTreeDestinations(named);
  writer.writeTo(path);
}

// Column 0 starts at 72 and column 1 at 72 + 198 + 36 = 306, so the second ends at 504, one margin
// from the right edge.
double UiTestDocument::columnLeft(int column) { return MARGIN + column * (COLUMN_WIDTH + COLUMN_GAP); }

std::string UiTestDocument::columnLineText(int column, int line) {
  return std::string(column == 0 ? "Left" : "Right") + " column, line " + std::to_string(line) + " of text";
}

void UiTestDocument::writeTwoColumnPage(const std::filesystem::path& path) {
  Writer writer;
  const int font = writer.addStandardFont("Helvetica");
  std::string content;
  for (int column = 0; column < 2; ++column) {
    for (int line = 1; line <= COLUMN_LINES; ++line) {
      const double baseline = PAGE_HEIGHT - MARGIN - COLUMN_FONT_SIZE - (line - 1) * COLUMN_LEADING;
      content += Writer::text("F1", COLUMN_FONT_SIZE, columnLeft(column), baseline, columnLineText(column, line)) + "\n";
    }
  }
  writer.addPage({.mediaBox = FixtureBox{0, 0, PAGE_WIDTH, PAGE_HEIGHT},
                  .content = content,
                  .resources = "/Font << /F1 " + Writer::ref(font) + " >>"});
  writer.writeTo(path);
}

}  // namespace folivex::test
