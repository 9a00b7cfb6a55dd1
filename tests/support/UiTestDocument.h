#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace folivex::test {

// Documents for the desktop's tests, written by hand with PdfFixtureWriter so that they do not
// depend on the code under test. Text pages carry lines of Helvetica 12 on 18-point leading, the
// first baseline one inch plus one font size below the top edge, one inch from the left edge;
// line L of page P reads lineText(P, L).
//
//   UiTestDocument::writeTextPages(dir / "plain.pdf", 5);     // 5 pages of 576 x 864, no outline
//   UiTestDocument::writeOutlinedPages(dir / "toc.pdf", 12);  // 12 pages and outline(12)
//   UiTestDocument::writeTwoColumnPage(dir / "columns.pdf");  // one page, two columns of text
class UiTestDocument {
 public:
  static constexpr double PAGE_WIDTH = 576;  // 8 x 12 inches; landscape pages are 864 x 576
  static constexpr double PAGE_HEIGHT = 864;
  static constexpr double MARGIN = 72;
  static constexpr double FONT_SIZE = 12;
  static constexpr double LEADING = 18;
  static constexpr int LINES_PER_PAGE = 40;
  static constexpr int LANDSCAPE_LINES_PER_PAGE = 24;

  // The two-column page: Helvetica 10 on 14-point leading, COLUMN_LINES lines per column.
  static constexpr double COLUMN_WIDTH = 198;
  static constexpr double COLUMN_GAP = 36;
  static constexpr double COLUMN_FONT_SIZE = 10;
  static constexpr double COLUMN_LEADING = 14;
  static constexpr int COLUMN_LINES = 50;

  // One entry of the outline that writeOutlinedPages writes, as a reader should see it.
  struct OutlineEntry {
    std::string title;
    std::optional<int> pageNumber;  // 1-based; empty: the entry leads nowhere
    std::optional<double> top;      // an /XYZ destination's top (left is MARGIN); empty: /Fit
    std::string namedDestination;   // the name it leads through; empty: an explicit destination
    bool throughAction = false;     // named destination given by a GoTo action, not by /Dest
    std::vector<OutlineEntry> children;
  };

  // "Page P, line L." followed by filler words, about five inches of text.
  static std::string lineText(int pageNumber, int line);
  // Baseline of line (1-based) in PDF user space (y upwards) on a page of that height.
  static double lineBaseline(int line, double pageHeight = PAGE_HEIGHT);

  // pages >= 1.
  static void writeTextPages(const std::filesystem::path& path, int pages);
  static void writeLandscapePages(const std::filesystem::path& path, int pages);

  // Text pages (pages >= 3) with outline(pages): three levels, explicit destinations, a named one
  // given by /Dest and a named one reached through a GoTo action, and an entry without a target.
  static void writeOutlinedPages(const std::filesystem::path& path, int pages);
  static std::vector<OutlineEntry> outline(int pages);

  // One page of PAGE_WIDTH x PAGE_HEIGHT with two columns of COLUMN_LINES lines each; column 0
  // starts at MARGIN, column 1 at MARGIN + COLUMN_WIDTH + COLUMN_GAP; no text crosses the gap.
  static void writeTwoColumnPage(const std::filesystem::path& path);
  static double columnLeft(int column);
  // "Left column, line L" or "Right column, line L" with filler, narrower than COLUMN_WIDTH.
  static std::string columnLineText(int column, int line);
};

}  // namespace folivex::test
