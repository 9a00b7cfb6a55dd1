/*
 * Writes PDFs with various outlines and checks the tree of TocEntry values that
 * Utils::getTableOfContents reads from them. A Fixture supplies three pages and a writer; a test
 * adds outline items and destinations that refer to those pages, then opens the result and
 * compares whole entries, children included. The suites cover direct destinations, names looked up
 * in the document, and outlines that are damaged or extremely deep. In the damaged cases the title
 * survives even when no page can be found.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Utils.h"
#include "pdf/PdfDocument.h"
#include "support/PdfFixtureWriter.h"

namespace folivex {
namespace {

using pdf::PdfDocument;
using pdf::PdfPoint;
using test::PdfFixtureWriter;
using Item = PdfFixtureWriter::OutlineItem;

// Three pages; page object numbers are kept so that destinations can name them.
struct Fixture {
  PdfFixtureWriter writer;
  std::vector<int> pages;
  // Pages come first so that their object numbers are known when a test writes its destinations.
  Fixture() {
    for (int i = 0; i < 3; ++i) pages.push_back(writer.addPage({}));
  }
  // Page numbers start at 1 as in the expected entries, while the vector starts at 0. Numbers
  // outside 1 to 3 are not checked.
  std::string page(int number) const { return PdfFixtureWriter::ref(pages[number - 1]); }
  // The file is built at the time of the call, so outline, names and extra objects must be added
  // before it.
  PdfDocument open() const { return PdfDocument::open(writer.build()); }
};

// An entry without children. Leaving out page and position describes an item whose target is
// absent or cannot be resolved.
TocEntry leaf(const std::string& title, std::optional<int> page = std::nullopt,
              std::optional<PdfPoint> position = std::nullopt) {
  return TocEntry(title, page, position, {});
}

TEST(UtilsTableOfContentsTest, NoOutlineOrAnEmptyOneGivesNoEntries) {
  Fixture none;
  EXPECT_TRUE(Utils::getTableOfContents(none.open()).empty());
  Fixture empty;
  empty.writer.setOutline({});
  EXPECT_TRUE(Utils::getTableOfContents(empty.open()).empty());
}

// The destination is the raw text placed in the outline item's dictionary, so a case can use
// /Dest, an action or nothing at all.
struct KindCase {
  const char* name;
  std::string destination;  // with PAGE for page 3
  bool onPage3;
  std::optional<PdfPoint> position;
};

// An entry without a top coordinate is on its page without a position.
const KindCase kKindCases[] = {
    {"XYZ", "/Dest [PAGE /XYZ 72 700 0]", true, PdfPoint{72, 700}},
    {"XYZWithNullLeft", "/Dest [PAGE /XYZ null 650 null]", true, PdfPoint{0, 650}},
    {"XYZAllNull", "/Dest [PAGE /XYZ null null null]", true, std::nullopt},
    {"FitH", "/Dest [PAGE /FitH 500]", true, PdfPoint{0, 500}},
    {"FitHNull", "/Dest [PAGE /FitH null]", true, std::nullopt},
    {"FitBH", "/Dest [PAGE /FitBH 480]", true, PdfPoint{0, 480}},
    {"FitV", "/Dest [PAGE /FitV 36]", true, std::nullopt},
    {"FitBV", "/Dest [PAGE /FitBV 40]", true, std::nullopt},
    {"FitR", "/Dest [PAGE /FitR 10 20 300 400]", true, PdfPoint{10, 400}},
    {"Fit", "/Dest [PAGE /Fit]", true, std::nullopt},
    {"FitB", "/Dest [PAGE /FitB]", true, std::nullopt},
    {"SinglePrecision", "/Dest [PAGE /XYZ 72 700.123456789 0]", true, PdfPoint{72, 700.123456789f}},
    {"GoToAction", "/A << /S /GoTo /D [PAGE /FitH 300] >>", true, PdfPoint{0, 300}},
    {"OtherAction", "/A << /S /URI /URI (http://example.org/) >>", false, std::nullopt},
    {"NoDestination", "", false, std::nullopt},
    {"NotAPage", "/Dest [(nothing) /Fit]", false, std::nullopt},
};

class UtilsTableOfContentsKindTest : public ::testing::TestWithParam<KindCase> {};

// A missing left coordinate becomes 0 once there is a top, as in [PAGE /FitH 500], which gives (0,
// 500). FitR supplies its left and top: 10 20 300 400 gives (10, 400), not the bottom 20.
TEST_P(UtilsTableOfContentsKindTest, ReadsThePageAndThePointByKind) {
  Fixture f;
  std::string destination = GetParam().destination;
  // The object number of page 3 exists only once the fixture is made, so the static case table
  // holds a placeholder. Cases without a page reference keep their text as it is.
  if (auto at = destination.find("PAGE"); at != std::string::npos) destination.replace(at, 4, f.page(3));
  f.writer.setOutline({{"Entry", destination, {}}});
  const auto entries = Utils::getTableOfContents(f.open());
  ASSERT_EQ(entries.size(), 1u);
  const std::optional<int> page = GetParam().onPage3 ? std::optional<int>(3) : std::nullopt;
  EXPECT_EQ(entries[0], leaf("Entry", page, GetParam().position));
}

INSTANTIATE_TEST_SUITE_P(Kinds, UtilsTableOfContentsKindTest, ::testing::ValuesIn(kKindCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Covers three levels, an item without a destination among siblings that have one, and a title
// outside Latin script. Vector equality compares the order at each level.
TEST(UtilsTableOfContentsTest, KeepsNestingAndOrder) {
  Fixture f;
  f.writer.setOutline({
      {"Part I", "/Dest [" + f.page(1) + " /Fit]",
       {{"Chapter 1", "/Dest [" + f.page(1) + " /XYZ 72 600 0]",
         {{"Section 1.1", "/Dest [" + f.page(2) + " /FitH 700]", {}}, {"Section 1.2", "", {}}}},
        {"Chapter 2", "/Dest [" + f.page(3) + " /Fit]", {}}}},
      {"Über alles — 東京", "", {}},
  });
  const std::vector<TocEntry> expected{
      TocEntry("Part I", 1, std::nullopt,
               {TocEntry("Chapter 1", 1, PdfPoint{72, 600},
                         {leaf("Section 1.1", 2, PdfPoint{0, 700}), leaf("Section 1.2")}),
                leaf("Chapter 2", 3, std::nullopt)}),
      leaf("Über alles — 東京"),
  };
  EXPECT_EQ(Utils::getTableOfContents(f.open()), expected);
}

TEST(UtilsTableOfContentsTest, APageObjectOutsideTheDocumentGivesNoPage) {
  Fixture f;
  // This page object is written to the file but not linked into the page tree, so it has no page
  // number.
  const int stray = f.writer.add("<< /Type /Page /MediaBox [0 0 612 792] >>");
  f.writer.setOutline({{"Stray", "/Dest [" + PdfFixtureWriter::ref(stray) + " /XYZ 1 2 0]", {}}});
  // The position (1, 2) is dropped along with the page, since leaf() without further arguments
  // expects neither.
  EXPECT_EQ(Utils::getTableOfContents(f.open()), std::vector<TocEntry>{leaf("Stray")});
}

struct NamedCase {
  const char* name;
  std::string destination;
  std::optional<int> page;
  std::optional<PdfPoint> position;
};

// The document's names: "chap1" and "chap2" in the name tree, "old" in the old /Dests dictionary,
// "dict" as a dictionary with /D, "alias" a name that leads to "chap2", "gone" a name whose page
// is not in the document.
const NamedCase kNamedCases[] = {
    {"StringInTheNameTree", "/Dest (chap1)", 2, PdfPoint{72, 500}},
    {"NameInTheNameTree", "/Dest /chap2", 3, PdfPoint{0, 640}},
    {"GoToANamedDestination", "/A << /S /GoTo /D (chap1) >>", 2, PdfPoint{72, 500}},
    {"OldStyleDictionary", "/Dest /old", 1, std::nullopt},
    {"DictionaryWithD", "/Dest (dict)", 1, std::nullopt},
    {"NameLeadingToAName", "/Dest (alias)", 3, PdfPoint{0, 640}},
    {"Unknown", "/Dest (missing)", std::nullopt, std::nullopt},
    {"LeadsOutsideTheDocument", "/Dest (gone)", std::nullopt, std::nullopt},
};

// The second tuple value selects how the name tree is laid out, so each case runs against both
// layouts and must give the same entry.
class UtilsTableOfContentsNamedTest : public ::testing::TestWithParam<std::tuple<NamedCase, bool>> {};

TEST_P(UtilsTableOfContentsNamedTest, LooksNamesUpInTheDocumentsDestinations) {
  const auto& [c, splitKids] = GetParam();
  Fixture f;
  // Serves as the target of "gone", a name that is found but leads to a page outside the page
  // tree.
  const int stray = f.writer.add("<< /Type /Page >>");
  f.writer.setNameTreeDestinations({{"chap1", "[" + f.page(2) + " /XYZ 72 500 0]"},
                                    {"chap2", "[" + f.page(3) + " /FitH 640]"},
                                    {"dict", "<< /D [" + f.page(1) + " /FitV 30] >>"},
                                    {"alias", "(chap2)"},
                                    {"gone", "[" + PdfFixtureWriter::ref(stray) + " /Fit]"}},
                                   splitKids);
  f.writer.setOldStyleDestinations({{"old", "[" + f.page(1) + " /Fit]"}});
  f.writer.setOutline({{"Named", c.destination, {{"Child", "", {}}}}});
  const auto entries = Utils::getTableOfContents(f.open());
  // Title and children stay whether or not the name resolves.
  EXPECT_EQ(entries, std::vector<TocEntry>{TocEntry("Named", c.page, c.position, {leaf("Child")})});
}

INSTANTIATE_TEST_SUITE_P(Names, UtilsTableOfContentsNamedTest,
                         ::testing::Combine(::testing::ValuesIn(kNamedCases), ::testing::Bool()),
                         [](const auto& info) {
                           // The suffix keeps the test names unique, because each case name occurs
                           // once for each value of the flag.
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "InLeaves" : "");
                         });

// Without a record of visited items, reading would descend through A or alternate between A and B
// for ever.
TEST(UtilsTableOfContentsTest, ACyclicOutlineEndsWhereItLeadsBack) {
  Fixture f;
  // A's first child is A itself; B's /Next leads back to A.
  const int root = f.writer.reserve(), a = f.writer.reserve(), b = f.writer.reserve();
  const auto ref = PdfFixtureWriter::ref;
  f.writer.set(root, "<< /Type /Outlines /First " + ref(a) + " /Last " + ref(b) + " >>");
  f.writer.set(a, "<< /Title (A) /Parent " + ref(root) + " /Next " + ref(b) + " /First " + ref(a) + " /Dest [" +
                      f.page(1) + " /Fit] >>");
  f.writer.set(b, "<< /Title (B) /Parent " + ref(root) + " /Next " + ref(a) + " /Dest [" + f.page(2) + " /Fit] >>");
  f.writer.addCatalogEntries("/Outlines " + ref(root));
  // A keeps its place but gets no children, and B ends the list instead of starting it again.
  EXPECT_EQ(Utils::getTableOfContents(f.open()),
            (std::vector<TocEntry>{leaf("A", 1, std::nullopt), leaf("B", 2, std::nullopt)}));
}

TEST(UtilsTableOfContentsTest, AnAbsurdlyDeepOutlineDoesNotExhaustTheStack) {
  Fixture f;
  const int depth = 20000;
  const auto ref = PdfFixtureWriter::ref;
  const int root = f.writer.reserve();
  std::vector<int> items;
  // All numbers are reserved first because each item refers to both its parent and its child,
  // which is written later.
  for (int i = 0; i < depth; ++i) items.push_back(f.writer.reserve());
  f.writer.set(root, "<< /Type /Outlines /First " + ref(items[0]) + " >>");
  for (int i = 0; i < depth; ++i) {
    std::string body = "<< /Title (level) /Parent " + ref(i == 0 ? root : items[i - 1]);
    // The innermost item gets no /First, so the chain is finite and only its depth is unusual.
    if (i + 1 < depth) body += " /First " + ref(items[i + 1]);
    f.writer.set(items[i], body + " >>");
  }
  f.writer.addCatalogEntries("/Outlines " + ref(root));
  const auto entries = Utils::getTableOfContents(f.open());
  ASSERT_EQ(entries.size(), 1u);
  int levels = 0;
  // Follows the first child in a loop, so the check itself needs no deep recursion.
  for (const TocEntry* e = &entries[0]; e != nullptr; e = e->nestedTocEntries().empty() ? nullptr : &e->nestedTocEntries()[0]) {
    ++levels;
  }
  // The bounds leave the exact cutoff open: at least 50 levels must be kept, and fewer than all
  // 20000 shows that nesting is cut.
  EXPECT_GE(levels, 50);
  EXPECT_LT(levels, depth);
}

// The handle exists but holds no document, and this must be reported as a named argument error
// before anything is read.
TEST(UtilsTableOfContentsTest, ADocumentHandleWithoutDocumentIsAMissingArgument) {
  try {
    Utils::getTableOfContents(PdfDocument(nullptr));
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "pdfDocument is marked non-null but is null");
  }
}

}  // namespace
}  // namespace folivex
