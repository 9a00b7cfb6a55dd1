/*
 * Checks both directions of PDF outlines, reading them into nested PdfOutlineItem values and
 * writing them through PdfOutlineNode, together with the map of named destinations. The reading
 * tests build PDFs with Fixture or from raw objects, the latter for links that loop and for
 * nesting thousands of levels deep. The write tests add nodes to a document, then read the outline
 * back from the same document or from the saved file. One saved file is also checked with qpdf and
 * mutool where they are installed; without them those steps are left out.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "pdf/PdfDestination.h"
#include "pdf/PdfDocument.h"
#include "pdf/PdfOutlineItem.h"
#include "pdf/PdfOutlineNode.h"
#include "pdf/PdfPage.h"
#include "pdf/detail/CollectingSave.h"
#include "pdf/detail/MupdfAccess.h"
#include "support/PdfFixtureWriter.h"
#include "support/TestPaths.h"

namespace folivex::pdf {

// gtest finds PrintTo through the namespace of its argument type, so it has to stand outside the
// unnamed namespace. Without it a failed comparison would print raw bytes.
void PrintTo(const PdfDestination& d, std::ostream* out) {
  *out << (d.isExplicit ? "explicit page " : "named ") << (d.pageNumber ? std::to_string(*d.pageNumber) : "-") << " /"
       << d.kind << " [";
  for (const auto& p : d.parameters) *out << (p ? std::to_string(*p) : "null") << " ";
  *out << "] " << d.name;
}

namespace {

using test::PdfFixtureWriter;
using Item = PdfFixtureWriter::OutlineItem;
using P = std::vector<std::optional<double>>;

// Three pages; page object numbers are handed to the case's item builder.
struct Fixture {
  PdfFixtureWriter writer;
  std::vector<int> pages;
  Fixture() {
    for (int i = 0; i < 3; ++i) pages.push_back(writer.addPage({}));
  }
  // Takes a page number starting at 1, so page(3) is the reference to pages[2]; a number outside 1
  // to 3 makes at() throw.
  std::string page(int n) const { return PdfFixtureWriter::ref(pages.at(n - 1)); }
};

PdfDestination explicitTo(std::optional<int> page, std::string kind, P parameters) {
  return {true, page, std::move(kind), std::move(parameters), ""};
}
PdfDestination named(std::string name) { return {false, std::nullopt, "", {}, std::move(name)}; }

struct DestinationCase {
  const char* name;
  // A function and not a text, because the entries need object numbers that exist only once the
  // test has built its Fixture. The pointer type needs lambdas that return std::string exactly,
  // hence the wrapped literals.
  std::string (*entries)(const Fixture&);
  // nullopt means the item must have no destination, which differs from a destination without a
  // page.
  std::optional<PdfDestination> expected;
};

class PdfOutlineDestinationTest : public ::testing::TestWithParam<DestinationCase> {};

TEST_P(PdfOutlineDestinationTest, ReadsTheItemsDestination) {
  Fixture f;
  f.writer.setOutline({Item{"Only", GetParam().entries(f), {}}});
  auto outline = PdfDocument::open(f.writer.build()).outline();
  ASSERT_TRUE(outline);
  ASSERT_EQ(outline->size(), 1u);
  EXPECT_EQ(outline->at(0).title, "Only");
  EXPECT_EQ(outline->at(0).destination, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Destinations, PdfOutlineDestinationTest,
    ::testing::Values(
        DestinationCase{"xyz", [](const Fixture& f) { return "/Dest [" + f.page(3) + " /XYZ 72 700 0]"; },
                        explicitTo(3, "XYZ", {72, 700, 0})},
        DestinationCase{"fitH", [](const Fixture& f) { return "/Dest [" + f.page(2) + " /FitH 500]"; },
                        explicitTo(2, "FitH", {500})},
        DestinationCase{"fit", [](const Fixture& f) { return "/Dest [" + f.page(1) + " /Fit]"; },
                        explicitTo(1, "Fit", {})},
        DestinationCase{"fitR", [](const Fixture& f) { return "/Dest [" + f.page(3) + " /FitR 10 20 300 400]"; },
                        explicitTo(3, "FitR", {10, 20, 300, 400})},
        DestinationCase{"nulls", [](const Fixture& f) { return "/Dest [" + f.page(3) + " /XYZ null 700.123456789 null]"; },
                        explicitTo(3, "XYZ", {std::nullopt, static_cast<float>(700.123456789), std::nullopt})},
        DestinationCase{"goToAction",
                        [](const Fixture& f) { return "/A << /S /GoTo /D [" + f.page(2) + " /FitV 33] >>"; },
                        explicitTo(2, "FitV", {33})},
        DestinationCase{"goToNamed", [](const Fixture&) { return std::string("/A << /S /GoTo /D (chapter.1) >>"); },
                        named("chapter.1")},
        DestinationCase{"destName", [](const Fixture&) { return std::string("/Dest /Intro"); }, named("Intro")},
        DestinationCase{"destString", [](const Fixture&) { return std::string("/Dest (sec 2)"); }, named("sec 2")},
        DestinationCase{"uriAction",
                        [](const Fixture&) { return std::string("/A << /S /URI /URI (http://example.org) >>"); },
                        std::nullopt},
        DestinationCase{"none", [](const Fixture&) { return std::string(); }, std::nullopt},
        DestinationCase{"pageGivenAsIndex", [](const Fixture&) { return std::string("/Dest [2 /Fit]"); },
                        explicitTo(std::nullopt, "Fit", {})},
        DestinationCase{"notAPage", [](const Fixture&) { return std::string("/Dest [1 0 R /Fit]"); },
                        explicitTo(std::nullopt, "Fit", {})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PdfOutlineTest, KeepsNestingOrderAndTitles) {
  Fixture f;
  f.writer.setOutline({Item{"Kapitel Ä", "/Dest [" + f.page(1) + " /Fit]",
                            {Item{"1.1", "", {Item{"1.1.1 日本", "", {}}}}, Item{"1.2", "", {}}}},
                       Item{"Second", "", {}}});
  auto outline = PdfDocument::open(f.writer.build()).outline();
  ASSERT_TRUE(outline);
  ASSERT_EQ(outline->size(), 2u);
  const PdfOutlineItem& first = outline->at(0);
  EXPECT_EQ(first.title, "Kapitel Ä");
  ASSERT_EQ(first.children.size(), 2u);
  EXPECT_EQ(first.children[0].title, "1.1");
  EXPECT_EQ(first.children[1].title, "1.2");
  ASSERT_EQ(first.children[0].children.size(), 1u);
  EXPECT_EQ(first.children[0].children[0].title, "1.1.1 日本");
  EXPECT_EQ(outline->at(1).title, "Second");
  EXPECT_TRUE(outline->at(1).children.empty());
}

// No outline at all gives nullopt, while an outline root without items gives an empty list, so
// callers can tell the two apart.
TEST(PdfOutlineTest, AbsentAndEmptyOutlines) {
  Fixture none;
  EXPECT_EQ(PdfDocument::open(none.writer.build()).outline(), std::nullopt);
  Fixture empty;
  empty.writer.setOutline({});
  auto outline = PdfDocument::open(empty.writer.build()).outline();
  ASSERT_TRUE(outline);
  EXPECT_TRUE(outline->empty());
}

// Outlines built by hand: root is object R, items A, B, C.
struct CycleCase {
  const char* name;
  // $R, $A, $B and $C in these texts stand for references to the four objects and are filled in by
  // the test.
  std::string a, b, c;  // extra entries of each item; A and B are the root's children
  std::vector<std::string> expectedTitles;  // depth-first
};

class PdfOutlineCycleTest : public ::testing::TestWithParam<CycleCase> {};

void titles(const std::vector<PdfOutlineItem>& items, std::vector<std::string>& out) {
  for (const auto& item : items) {
    out.push_back(item.title);
    titles(item.children, out);
  }
}

TEST_P(PdfOutlineCycleTest, EndsAndReadsEachItemOnce) {
  const CycleCase& c = GetParam();
  PdfFixtureWriter w;
  w.addPage({});
  // The objects refer to each other in circles, so their numbers are reserved first and the bodies
  // set afterwards.
  int root = w.reserve(), a = w.reserve(), b = w.reserve(), cc = w.reserve();
  auto fill = [&](const std::string& s) {
    std::string out = s;
    for (auto [key, num] : {std::pair{"$R", root}, {"$A", a}, {"$B", b}, {"$C", cc}}) {
      // Each pass replaces one two-character placeholder; the loop ends because a reference
      // contains no $.
      for (size_t at; (at = out.find(key)) != std::string::npos;) out.replace(at, 2, PdfFixtureWriter::ref(num));
    }
    return out;
  };
  w.set(root, fill("<< /Type /Outlines /First $A /Last $B >>"));
  w.set(a, fill("<< /Title (A) /Parent $R " + c.a + " >>"));
  w.set(b, fill("<< /Title (B) /Parent $R " + c.b + " >>"));
  w.set(cc, fill("<< /Title (C) " + c.c + " >>"));
  w.addCatalogEntries("/Outlines " + PdfFixtureWriter::ref(root));
  auto outline = PdfDocument::open(w.build()).outline();
  ASSERT_TRUE(outline);
  std::vector<std::string> read;
  titles(*outline, read);
  EXPECT_EQ(read, c.expectedTitles);
}

// An item that is met again is not read a second time. In nextLoop A leads to B and B back to A,
// which gives A, B. In childIsAncestor A has child C, whose first child is A again, so C ends up
// without children and reading goes on to B: A, C, B. In childIsRoot the root is not an item and
// adds nothing to the list.
INSTANTIATE_TEST_SUITE_P(
    Cycles, PdfOutlineCycleTest,
    ::testing::Values(CycleCase{"nextLoop", "/Next $B", "/Next $A", "", {"A", "B"}},
                      CycleCase{"nextToSelf", "/Next $A", "", "", {"A"}},
                      CycleCase{"childIsAncestor", "/Next $B /First $C /Last $C", "", "/Parent $A /First $A",
                                {"A", "C", "B"}},
                      CycleCase{"childIsRoot", "/First $R", "", "", {"A"}},
                      CycleCase{"firstIsSelf", "/First $A /Next $B", "", "", {"A", "B"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PdfOutlineTest, VeryDeepNestingIsCut) {
  PdfFixtureWriter w;
  w.addPage({});
  const int depth = 5000;
  int root = w.reserve();
  int first = w.reserve();
  // first + i is used as an object number below, so the reservations have to be consecutive, with
  // nothing else reserved in between.
  for (int i = 1; i < depth; ++i) w.reserve();
  w.set(root, "<< /Type /Outlines /First " + PdfFixtureWriter::ref(first) + " >>");
  for (int i = 0; i < depth; ++i) {
    std::string body = "<< /Title (level) ";
    if (i + 1 < depth) body += "/First " + PdfFixtureWriter::ref(first + i + 1);
    w.set(first + i, body + " >>");
  }
  w.addCatalogEntries("/Outlines " + PdfFixtureWriter::ref(root));
  auto outline = PdfDocument::open(w.build()).outline();
  ASSERT_TRUE(outline);
  int levels = 0;
  for (const auto* items = &*outline; !items->empty(); items = &items->front().children) ++levels;
  // The exact limit is left open: more than 50 levels must survive, but fewer than the 5000 built.
  EXPECT_GT(levels, 50);
  EXPECT_LT(levels, depth);
}

TEST(PdfNamedDestinationsTest, ReadsNameTreeAndOldDictionary) {
  for (bool splitKids : {false, true}) {
    Fixture f;
    // A name may lead to the array itself or to a dictionary with the array under /D; both must
    // read alike.
    f.writer.setNameTreeDestinations({{"intro", "[" + f.page(1) + " /Fit]"},
                                      {"chapter.2", "<< /D [" + f.page(2) + " /XYZ 0 792 null] >>"},
                                      {"both", "[" + f.page(3) + " /Fit]"}},
                                     splitKids);
    f.writer.setOldStyleDestinations({{"Old", "[" + f.page(3) + " /FitH 100]"}, {"both", "[" + f.page(1) + " /Fit]"}});
    auto names = PdfDocument::open(f.writer.build()).namedDestinations();
    // The two sources hold five entries, but "both" is in each, which leaves 4 names.
    ASSERT_EQ(names.size(), 4u) << splitKids;
    EXPECT_EQ(names.at("intro"), explicitTo(1, "Fit", {}));
    EXPECT_EQ(names.at("chapter.2"), explicitTo(2, "XYZ", {0, 792, std::nullopt}));
    EXPECT_EQ(names.at("Old"), explicitTo(3, "FitH", {100}));
    EXPECT_EQ(names.at("both"), explicitTo(3, "Fit", {}));  // the name tree wins
  }
}

TEST(PdfNamedDestinationsTest, NoNamesGiveAnEmptyMapAndLoopingKidsEnd) {
  Fixture f;
  EXPECT_TRUE(PdfDocument::open(f.writer.build()).namedDestinations().empty());
  Fixture looping;
  int node = looping.writer.reserve();
  // The node is its own kid and also holds the name a, so the read has to stop instead of
  // following the loop and still keep that entry.
  looping.writer.set(node, "<< /Kids [" + PdfFixtureWriter::ref(node) + "] /Names [(a) [" + looping.page(1) +
                               " /Fit]] >>");
  looping.writer.addCatalogEntries("/Names << /Dests " + PdfFixtureWriter::ref(node) + " >>");
  EXPECT_EQ(PdfDocument::open(looping.writer.build()).namedDestinations().size(), 1u);
}

// Reads /Count of the outline root from the PDF objects themselves, as outline() returns only the
// items. pdf_dict_get hands out borrowed objects, so nothing is dropped here.
int rootCount(const PdfDocument& document) {
  fz_context* ctx = detail::contextOf(document);
  pdf_obj* root = pdf_dict_get(ctx, pdf_dict_get(ctx, pdf_trailer(ctx, detail::documentOf(document)), PDF_NAME(Root)),
                               PDF_NAME(Outlines));
  return pdf_dict_get_int(ctx, root, PDF_NAME(Count));
}

TEST(PdfOutlineWriteTest, WrittenItemsReadBackWithTheirPages) {
  PdfDocument output = PdfDocument::create();
  for (int i = 0; i < 4; ++i) output.addPage(100, 100);
  PdfOutlineNode root = output.outlineRootForWriting();
  PdfOutlineNode one = root.addChild("One");
  one.setDestination(output.page(2));
  PdfOutlineNode sub = one.addChild("One.Sub — ü");
  sub.setDestination(output.page(3));
  PdfOutlineNode two = root.addChild("Two");
  two.setDestination(output.page(4));
  auto path = test::freshTempDir("PdfOutlineWriteTest") / "outline.pdf";
  output.save(path);
  if (std::system("command -v qpdf >/dev/null") == 0) {
    EXPECT_EQ(std::system(("qpdf --check " + path.string() + " >/dev/null").c_str()), 0);
  }

  if (std::system("command -v mutool >/dev/null") == 0) {
    // MuPDF's own tool reads the same tree: '-' marks an open item with children, '|' a leaf.
    std::string listing = path.string() + ".txt";
    ASSERT_EQ(std::system(("mutool show " + path.string() + " outline > " + listing).c_str()), 0);
    std::ifstream in(listing);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "-\t\"One\"\t#page=2&view=Fit\n|\t\t\"One.Sub — ü\"\t#page=3&view=Fit\n|\t\"Two\"\t#page=4&view=Fit\n");
  }

  PdfDocument reread = PdfDocument::open(path);
  auto outline = reread.outline();
  ASSERT_TRUE(outline);
  std::vector<PdfOutlineItem> expected{
      {"One", explicitTo(2, "Fit", {}), {{"One.Sub — ü", explicitTo(3, "Fit", {}), {}}}},
      {"Two", explicitTo(4, "Fit", {}), {}}};
  EXPECT_EQ(*outline, expected);
  // Items are written open, so the root's count covers all levels: One, its child and Two.
  EXPECT_EQ(rootCount(reread), 3);
}

TEST(PdfOutlineWriteTest, NewItemsFollowExistingOnes) {
  Fixture f;
  f.writer.setOutline({Item{"Existing", "", {}}});
  PdfDocument document = PdfDocument::open(f.writer.build());
  // Nothing is saved here: the outline is read from the same open document, so the new item has to
  // be linked behind the existing one in memory at once.
  document.outlineRootForWriting().addChild("Added").setDestination(document.page(3));
  auto outline = document.outline();
  ASSERT_TRUE(outline);
  ASSERT_EQ(outline->size(), 2u);
  EXPECT_EQ(outline->at(0).title, "Existing");
  EXPECT_EQ(outline->at(1).title, "Added");
  EXPECT_EQ(outline->at(1).destination, explicitTo(3, "Fit", {}));
}

// Saving collects unused objects by a walk that goes one stack frame deeper for every item of a
// flat outline (each links to the next). On a thread with a small stack a few thousand items show
// what a long outline does to an ordinary one.
TEST(PdfOutlineWriteTest, ALongFlatOutlineSavesOnAnyThread) {
  constexpr int kItems = 20000;
  PdfDocument output = PdfDocument::create();
  output.addPage(100, 100);
  PdfOutlineNode root = output.outlineRootForWriting();
  for (int i = 0; i < kItems; ++i) root.addChild("Entry " + std::to_string(i)).setDestination(output.page(1));
  const auto path = test::freshTempDir("PdfOutlineLongTest") / "long.pdf";
  // 256 << 10 is a stack of 262144 bytes, which leaves about 13 bytes for each of the 20000 items,
  // too little for a stack frame per item.
  detail::runOnStack(256 << 10, [&] { output.save(path); });

  const auto outline = PdfDocument::open(path).outline();
  ASSERT_TRUE(outline);
  // Siblings are not subject to the cut made for deep nesting, so the full number has to come
  // back, and the last title shows that the end of the chain was reached.
  ASSERT_EQ(outline->size(), static_cast<std::size_t>(kItems));
  EXPECT_EQ(outline->back().title, "Entry " + std::to_string(kItems - 1));
  EXPECT_EQ(outline->back().destination, explicitTo(1, "Fit", {}));
}

}  // namespace
}  // namespace folivex::pdf
