#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pdf/PdfDocument.h"
#include "pdf/PdfException.h"
#include "pdf/PdfOutlineItem.h"
#include "pdf/PdfPage.h"
#include "pdf/detail/MupdfAccess.h"
#include "pdf/detail/PageIndex.h"
#include "support/PdfFixtureWriter.h"

namespace folivex::pdf {
namespace {

using test::PdfFixtureWriter;
using Item = PdfFixtureWriter::OutlineItem;

// A page tree and whether the page index takes it; the pages' numbers are those of the objects
// that the outline leads to, one item per page.
struct TreeCase {
  const char* name;
  std::function<std::vector<int>(PdfFixtureWriter&)> build;
  bool indexed;
};

std::vector<int> pagesUnder(PdfFixtureWriter& w, int parent, int count, const std::string& extra = "") {
  std::vector<int> pages;
  for (int i = 0; i < count; ++i) pages.push_back(w.addPage({.extra = extra, .parent = parent}));
  return pages;
}

std::vector<int> nested(PdfFixtureWriter& w, const std::string& nodeAttributes) {
  std::vector<int> pages = pagesUnder(w, 2, 1);
  const int node = w.addPageTreeNode(nodeAttributes);
  for (int page : pagesUnder(w, node, 2)) pages.push_back(page);
  for (int page : pagesUnder(w, 2, 1)) pages.push_back(page);
  return pages;
}

const TreeCase kTrees[] = {
    {"flat", [](PdfFixtureWriter& w) { return pagesUnder(w, 2, 6); }, true},
    {"nested", [](PdfFixtureWriter& w) { return nested(w, ""); }, true},
    {"pageWrittenInsideItsParentsKids",
     [](PdfFixtureWriter& w) {
       std::vector<int> pages = pagesUnder(w, 2, 1);
       w.setRootPageTreeAttributes("/Kids [" + PdfFixtureWriter::ref(pages[0]) +
                                   " << /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>] /Count 2");
       pages.push_back(0);
       return pages;
     },
     true},
    // Trees that the library reads by its own rules: the index leaves them to it.
    {"nodeCountingTooFew", [](PdfFixtureWriter& w) { return nested(w, "/Count 1"); }, false},
    {"pageOfAnotherType", [](PdfFixtureWriter& w) { return pagesUnder(w, 2, 3, "/Type /Other"); }, false},
    {"rootCountingTooFew",
     [](PdfFixtureWriter& w) {
       std::vector<int> pages = pagesUnder(w, 2, 3);
       w.setRootPageTreeAttributes("/Count 2");
       pages.pop_back();
       return pages;
     },
     false},
};

// The library's own look-up (it walks the tree), or nullptr where it finds nothing.
pdf_obj* libraryPage(fz_context* ctx, pdf_document* doc, int index) {
  pdf_obj* page = nullptr;
  fz_var(page);
  fz_try(ctx) { page = pdf_resolve_indirect(ctx, pdf_lookup_page_obj(ctx, doc, index)); }
  fz_catch(ctx) { page = nullptr; }
  return page;
}

class PdfPageLookupTest : public ::testing::TestWithParam<TreeCase> {};

// Every page is the one the library finds at that number, and every outline destination leads to
// the number of the page it names.
TEST_P(PdfPageLookupTest, FindsPagesAsTheLibraryDoes) {
  PdfFixtureWriter w;
  const std::vector<int> pages = GetParam().build(w);
  std::vector<Item> items;
  for (int page : pages) {
    if (page != 0) items.push_back({"p" + std::to_string(page), "/Dest [" + PdfFixtureWriter::ref(page) + " /Fit]", {}});
  }
  w.setOutline(items);
  PdfDocument document = PdfDocument::open(w.build());
  fz_context* ctx = detail::contextOf(document);
  pdf_document* doc = detail::documentOf(document);
  ASSERT_EQ(document.pageCount(), static_cast<int>(pages.size()));

  const std::optional<std::vector<PdfOutlineItem>> outline = document.outline();
  EXPECT_EQ(detail::stateOf(document)->pages() != nullptr, GetParam().indexed);
  for (int n = 1; n <= document.pageCount(); ++n) {
    pdf_obj* expected = libraryPage(ctx, doc, n - 1);
    if (!expected) {
      EXPECT_THROW(document.page(n), PdfException) << n;  // a count that the tree does not hold
      continue;
    }
    EXPECT_EQ(pdf_resolve_indirect(ctx, detail::pageObjectOf(document.page(n))), expected) << n;
  }
  ASSERT_TRUE(outline);
  ASSERT_EQ(outline->size(), items.size());
  for (std::size_t i = 0, item = 0; i < pages.size(); ++i) {
    if (pages[i] == 0) continue;
    const std::optional<int> number = outline->at(item++).destination->pageNumber;
    if (GetParam().indexed) {
      EXPECT_EQ(number, static_cast<int>(i) + 1) << pages[i];
    } else if (number) {
      // The library's numbering, whatever it makes of the tree: the number leads back to the page.
      EXPECT_EQ(pdf_to_num(ctx, detail::pageObjectOf(document.page(*number))), pages[i]);
    }
  }

  // A page added to an opened document goes where the library puts it; the others stay found.
  if (!GetParam().indexed) return;
  document.addPage(123, 45);
  const int count = document.pageCount();
  EXPECT_FLOAT_EQ(document.page(count).mediaBox().width, 123);
  for (int n = 1; n < count; ++n) {
    EXPECT_EQ(pdf_resolve_indirect(ctx, detail::pageObjectOf(document.page(n))), libraryPage(ctx, doc, n - 1)) << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Trees, PdfPageLookupTest, ::testing::ValuesIn(kTrees),
                         [](const auto& info) { return std::string(info.param.name); });

// A destination naming a page dictionary that the tree does not hold leads nowhere, whether the
// tree is indexed or not.
TEST(PdfPageLookupTest, APageOutsideTheTreeHasNoNumber) {
  for (const std::string& rootAttributes : {std::string(), std::string("/Type /Other")}) {
    SCOPED_TRACE(rootAttributes);
    PdfFixtureWriter w;
    pagesUnder(w, 2, 2);
    const int stray = w.add("<< /Type /Page /MediaBox [0 0 10 10] >>");
    w.setOutline({Item{"stray", "/Dest [" + PdfFixtureWriter::ref(stray) + " /Fit]", {}}});
    if (!rootAttributes.empty()) w.setRootPageTreeAttributes(rootAttributes);
    const auto outline = PdfDocument::open(w.build()).outline();
    ASSERT_TRUE(outline);
    ASSERT_EQ(outline->size(), 1u);
    EXPECT_FALSE(outline->at(0).destination->pageNumber);
  }
}

}  // namespace
}  // namespace folivex::pdf
