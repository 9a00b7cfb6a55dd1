/*
 * Checks the PDF files written for UI tests by reading them back through the PDF layer. Files go
 * into a fresh temporary directory and are then opened, and a content listener gathers their text
 * runs for comparison with the writer's own constants and text functions. A parameterised test
 * covers page count, size, margins and the presence of an outline for each variant. Separate tests
 * check the exact line text, the gap between columns, the outline tree and the refusal of too few
 * pages.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "pdf/PdfContentListener.h"
#include "pdf/PdfDocument.h"
#include "pdf/PdfOutlineItem.h"
#include "pdf/PdfPage.h"
#include "support/TestPaths.h"
#include "support/UiTestDocument.h"

namespace folivex::test {
namespace {

using Doc = UiTestDocument;

// Keeps the text events in the order they arrive, so that an index into runs can be matched to a
// written line.
class TextRuns : public pdf::PdfContentListener {
 public:
  void onEvent(const pdf::PdfContentEvent& event) override {
    // get_if yields null when the event is of another kind, and such events are skipped.
    if (const auto* text = std::get_if<pdf::PdfTextEvent>(&event)) runs.push_back(*text);
  }
  std::vector<pdf::PdfTextEvent> runs;
};

// Page numbers start at 1. The listener is new on each call, so runs from different pages never
// mix.
std::vector<pdf::PdfTextEvent> textRuns(const pdf::PdfDocument& document, int pageNumber) {
  TextRuns listener;
  document.page(pageNumber).processContent(listener);
  return listener.runs;
}

// One written file and what must be found in it. Width and height are in PDF units of 1/72 inch,
// so 576 by 864 is 8 by 12 inches.
struct DocumentCase {
  const char* name;
  // Hides the differing signatures of the writer functions; the page count is fixed inside each
  // lambda and must agree with pages.
  std::function<void(const std::filesystem::path&)> write;
  int pages;
  double width;
  double height;
  int linesPerPage;  // text runs on each page
  bool outlined;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DocumentCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const DocumentCase& c, std::ostream* os) { *os << c.name; }

class UiTestDocumentTest : public ::testing::TestWithParam<DocumentCase> {};

// Every variant opens with the core's PDF layer, has its pages at their size, and keeps its text
// inside the one-inch margins.
TEST_P(UiTestDocumentTest, OpensWithItsPagesAndText) {
  const DocumentCase& c = GetParam();
  // The case name is part of the directory name, which keeps the variants from overwriting each
  // other's file.
  const std::filesystem::path path = freshTempDir(std::string("ui-test-document-") + c.name) / "test.pdf";
  c.write(path);

  const pdf::PdfDocument document = pdf::PdfDocument::open(path);
  // The file must open as written, without the reader having to rebuild its structure.
  EXPECT_FALSE(document.wasRepaired());
  // An assertion that ends the test, because the loop below asks for each of these pages by
  // number.
  ASSERT_EQ(document.pageCount(), c.pages);
  for (int page = 1; page <= c.pages; ++page) {
    const pdf::PdfRectangle box = document.page(page).cropBox();
    EXPECT_EQ(box.width, c.width);
    EXPECT_EQ(box.height, c.height);
    const std::vector<pdf::PdfTextEvent> runs = textRuns(document, page);
    ASSERT_EQ(static_cast<int>(runs.size()), c.linesPerPage) << "page " << page;
    for (const pdf::PdfTextEvent& run : runs) {
      // The 0.01 absorbs rounding in the computed positions. Descenders hang below the baseline,
      // so the bottom limit is half a margin, while the top limit is checked against the ascent
      // line.
      EXPECT_GE(run.descentLine.start.x, Doc::MARGIN - 0.01);
      EXPECT_LE(run.descentLine.end.x, c.width - Doc::MARGIN);
      EXPECT_GE(run.descentLine.start.y, Doc::MARGIN / 2);
      EXPECT_LE(run.ascentLine.start.y, c.height - Doc::MARGIN + 0.01);
    }
  }
  EXPECT_EQ(document.outline().has_value(), c.outlined);
}

// The last argument turns each case name into the test's suffix, so names must be unique and made
// of letters and digits. The landscape case swaps width and height, and the column case expects
// the runs of both columns on its single page.
INSTANTIATE_TEST_SUITE_P(
    Variants, UiTestDocumentTest,
    ::testing::Values(
        DocumentCase{"portrait", [](const auto& p) { Doc::writeTextPages(p, 3); }, 3, 576, 864, Doc::LINES_PER_PAGE, false},
        DocumentCase{"landscape", [](const auto& p) { Doc::writeLandscapePages(p, 2); }, 2, 864, 576,
                     Doc::LANDSCAPE_LINES_PER_PAGE, false},
        DocumentCase{"outlined", [](const auto& p) { Doc::writeOutlinedPages(p, 3); }, 3, 576, 864, Doc::LINES_PER_PAGE, true},
        DocumentCase{"twelve", [](const auto& p) { Doc::writeOutlinedPages(p, 12); }, 12, 576, 864, Doc::LINES_PER_PAGE, true},
        DocumentCase{"columns", [](const auto& p) { Doc::writeTwoColumnPage(p); }, 1, 576, 864, 2 * Doc::COLUMN_LINES, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UiTestDocumentLinesTest, LinesReadAsDescribed) {
  const std::filesystem::path path = freshTempDir("ui-test-document-lines") / "test.pdf";
  Doc::writeTextPages(path, 2);
  // Reading the second page shows that the text carries the right page number, which page 1 alone
  // could not tell from a constant.
  const std::vector<pdf::PdfTextEvent> runs = textRuns(pdf::PdfDocument::open(path), 2);
  ASSERT_EQ(static_cast<int>(runs.size()), Doc::LINES_PER_PAGE);
  // The first, an inner and the last line. Lines count from 1 and runs from 0, hence the line - 1.
  // The baseline has to lie strictly between the descent and ascent lines.
  for (int line : {1, 21, Doc::LINES_PER_PAGE}) {
    EXPECT_EQ(runs[line - 1].text, Doc::lineText(2, line));
    EXPECT_LT(runs[line - 1].descentLine.start.y, Doc::lineBaseline(line));
    EXPECT_GT(runs[line - 1].ascentLine.start.y, Doc::lineBaseline(line));
  }
}

// No text crosses the gap between the columns, so automatic framing can tell them apart.
TEST(UiTestDocumentLinesTest, ColumnsKeepTheirGap) {
  const std::filesystem::path path = freshTempDir("ui-test-document-columns") / "test.pdf";
  Doc::writeTwoColumnPage(path);
  const std::vector<pdf::PdfTextEvent> runs = textRuns(pdf::PdfDocument::open(path), 1);
  ASSERT_EQ(static_cast<int>(runs.size()), 2 * Doc::COLUMN_LINES);
  for (size_t i = 0; i < runs.size(); ++i) {
    const int column = i < static_cast<size_t>(Doc::COLUMN_LINES) ? 0 : 1;
    EXPECT_EQ(runs[i].text, Doc::columnLineText(column, static_cast<int>(i) % Doc::COLUMN_LINES + 1));
    EXPECT_GE(runs[i].descentLine.start.x, Doc::columnLeft(column) - 0.01);
    EXPECT_LE(runs[i].descentLine.end.x, Doc::columnLeft(column) + Doc::COLUMN_WIDTH);
  }
}

// Compares one outline level and calls itself for the children, extending where with each title so
// a failure names its place in the tree. It has to return void because ASSERT macros leave the
// function with a plain return, which ends only the current level.
void expectOutline(const pdf::PdfDocument& document, const std::vector<pdf::PdfOutlineItem>& items,
                   const std::vector<Doc::OutlineEntry>& entries, const std::string& where) {
  ASSERT_EQ(items.size(), entries.size()) << where;
  const auto named = document.namedDestinations();
  for (size_t i = 0; i < items.size(); ++i) {
    const pdf::PdfOutlineItem& item = items[i];
    const Doc::OutlineEntry& entry = entries[i];
    const std::string at = where + "/" + entry.title;
    EXPECT_EQ(item.title, entry.title) << at;
    // An entry without a page number is a heading with no target, but its children are still
    // compared.
    if (!entry.pageNumber) {
      EXPECT_FALSE(item.destination.has_value()) << at;
    } else {
      ASSERT_TRUE(item.destination.has_value()) << at;
      pdf::PdfDestination target = *item.destination;
      // A named target is resolved in two steps: the item holds only the name, and the document's
      // table supplies the explicit destination. Replacing target with that one lets both kinds go
      // through the same checks below.
      if (!entry.namedDestination.empty()) {
        EXPECT_FALSE(target.isExplicit) << at;
        EXPECT_EQ(target.name, entry.namedDestination) << at;
        // Stops here if the name is missing, since at() would throw.
        ASSERT_TRUE(named.contains(entry.namedDestination)) << at;
        target = named.at(entry.namedDestination);
      }
      EXPECT_TRUE(target.isExplicit) << at;
      EXPECT_EQ(target.pageNumber, entry.pageNumber) << at;
      // An entry with a top position uses an XYZ destination, whose parameters are left, top and
      // zoom; the zoom is not compared. Other entries show the whole page with Fit.
      if (entry.top) {
        EXPECT_EQ(target.kind, "XYZ") << at;
        ASSERT_EQ(target.parameters.size(), 3u) << at;
        EXPECT_EQ(target.parameters[0], Doc::MARGIN) << at;
        EXPECT_EQ(target.parameters[1], *entry.top) << at;
      } else {
        EXPECT_EQ(target.kind, "Fit") << at;
      }
    }
    expectOutline(document, item.children, entry.children, at);
  }
}

// The outline written is the one outline() describes: three levels, explicit and named targets.
TEST(UiTestDocumentOutlineTest, OutlineIsTheDescribedOne) {
  for (int pages : {3, 12}) {
    const std::filesystem::path path = freshTempDir("ui-test-document-outline") / "test.pdf";
    Doc::writeOutlinedPages(path, pages);
    const pdf::PdfDocument document = pdf::PdfDocument::open(path);
    const auto outline = document.outline();
    ASSERT_TRUE(outline.has_value());
    const std::vector<Doc::OutlineEntry> entries = Doc::outline(pages);
    expectOutline(document, *outline, entries, std::to_string(pages) + " pages");
    // expectOutline() would also accept a shallow tree if both sides were shallow, so the depth is
    // checked on its own.
    ASSERT_FALSE(entries[0].children[0].children.empty());  // three levels
    // The second top-level entry has to follow the page count and point to the last page.
    EXPECT_EQ(entries[1].pageNumber, pages);
  }
}

TEST(UiTestDocumentOutlineTest, TooFewPagesAreRefused) {
  // The outline already refuses 2 pages, while 3 is accepted by the test above; plain text pages
  // are refused at 0.
  EXPECT_THROW(Doc::outline(2), std::invalid_argument);
  EXPECT_THROW(Doc::writeTextPages(freshTempDir("ui-test-document-empty") / "test.pdf", 0), std::invalid_argument);
}

}  // namespace
}  // namespace folivex::test
