/*
 * Builds small PDFs in memory, opens them in a controller and checks the table of contents menu
 * made from their outlines. The path is the same in each test: a writer collects pages and
 * outline, the built bytes become a PdfDocument, openDocument puts it into the controller, and
 * updateAppView fills the menu of the button. Triggering a menu action is then checked through the
 * controller's page number. The project's page count is given separately from the document, so a
 * test can make the two differ.
 */
#include <QAction>
#include <QMenu>
#include <QToolButton>
#include <gtest/gtest.h>

#include "data/ProjectData.h"
#include "support/NewProjectRecord.h"
#include "pdf/PdfDocument.h"
#include "support/PdfFixtureWriter.h"
#include "tool/AppController.h"
#include "tool/ProjectSettings.h"
#include "ui/support/AppFixture.h"

namespace folivex::uitest {

using test::PdfFixtureWriter;

// A controller with an open document, as opening a project leaves it (without the renderer).
class DocumentAppController : public tool::AppController {
 public:
  using AppController::AppController;
  // Takes the page count on its own instead of reading it from the document. opened is set last,
  // so whatever reacts to it finds the project data, settings and document in place.
  void openDocument(const pdf::PdfDocument& document, int pagesCount) {
    getAppData().setProjectData(test::newProjectRecord(pagesCount));
    getAppData().setProjectSettings(std::make_shared<tool::ProjectSettings>());
    pdfDocument = std::make_unique<pdf::PdfDocument>(document);
    opened.set(true);
  }
};

// Compares the raw action text, in which an ampersand may be doubled, so it suits titles without
// one. Gives the first match, or null when there is none.
QAction* itemNamed(QMenu* menu, const QString& text) {
  for (QAction* action : menu->actions()) {
    if (action->text() == text) return action;
  }
  return nullptr;
}

// Separators are written as "-", so one list comparison covers both the entries and where the
// dividing line stands.
QStringList texts(QMenu* menu) {
  QStringList result;
  for (QAction* action : menu->actions()) result << (action->isSeparator() ? QStringLiteral("-") : action->text());
  return result;
}

// Five pages; a three-level outline with explicit destinations, a named one, an entry without a
// page and one beyond the project's pages.
pdf::PdfDocument outlinedDocument() {
  PdfFixtureWriter writer;
  std::vector<int> pages;
  for (int i = 0; i < 5; ++i) pages.push_back(writer.addPage({.mediaBox = test::FixtureBox{0, 0, 576, 864}}));
  // Page numbers here start at 1 and the vector at 0: page(2) refers to pages[1].
  auto page = [&](int n) { return "/Dest [" + PdfFixtureWriter::ref(pages[n - 1]) + " /Fit]"; };
  // The name leads to pages[3], which is page 4, so Chapter 2 reaches its page only if named
  // destinations are resolved.
  writer.setNameTreeDestinations({{"chapter-two", "[" + PdfFixtureWriter::ref(pages[3]) + " /Fit]"}});
  writer.setOutline({
      {"Part I", page(2),
       {{"Chapter 1", page(3), {{"Section 1.1", page(4), {}}, {"Section 1.2", "", {}}}},
        {"Chapter 2", "/Dest (chapter-two)", {}}}},
      {"Appendix", page(5), {}},
  });
  return pdf::PdfDocument::open(writer.build());
}

TEST(TableOfContentsMenuTest, NestedEntriesGoToTheirPagesAndParentsStayReachable) {
  AppFixture f;
  auto& c = f.start<DocumentAppController>();
  // The project counts four pages: the appendix on page 5 shows the last one.
  c.openDocument(outlinedDocument(), 4);
  c.updateAppView();
  auto* button = c.getRoot()->findChild<QToolButton*>("mnbTableOfContents");
  ASSERT_TRUE(button->isEnabled());
  QMenu* menu = button->menu();
  EXPECT_EQ(texts(menu), (QStringList{"Part I", "Appendix"}));

  QMenu* part = itemNamed(menu, "Part I")->menu();
  ASSERT_NE(part, nullptr);
  // An entry with children opens a submenu, so it is repeated there as the first item, above a
  // separator, to keep its own page reachable.
  EXPECT_EQ(texts(part), (QStringList{"Part I", "-", "Chapter 1", "Chapter 2"}));
  QMenu* chapter = itemNamed(part, "Chapter 1")->menu();
  ASSERT_NE(chapter, nullptr);
  EXPECT_EQ(texts(chapter), (QStringList{"Chapter 1", "-", "Section 1.1", "Section 1.2"}));

  // Expected pages follow the outline, except that the appendix points to page 5 and ends on 4,
  // the project's last page.
  const std::pair<QAction*, int> clicks[] = {
      {itemNamed(chapter, "Section 1.1"), 4},  {part->actions().front(), 2}, {chapter->actions().front(), 3},
      {itemNamed(part, "Chapter 2"), 4},       {itemNamed(menu, "Appendix"), 4},
  };
  for (const auto& [item, expected] : clicks) {
    ASSERT_NE(item, nullptr);
    // Going back to page 1 makes each click a visible change, since all expected pages are 2 or
    // higher.
    c.setPageNumber(1);
    item->trigger();
    EXPECT_EQ(c.getPageNumber(), expected) << item->text().toStdString();
  }
  // An entry without a page does nothing.
  c.setPageNumber(2);
  itemNamed(chapter, "Section 1.2")->trigger();
  EXPECT_EQ(c.getPageNumber(), 2);
}

TEST(TableOfContentsMenuTest, ARefreshReplacesTheSubmenusInsteadOfAddingASet) {
  AppFixture f;
  auto& c = f.start<DocumentAppController>();
  c.openDocument(outlinedDocument(), 4);
  // The menu is fetched once, before the refreshes, so the test also relies on the button keeping
  // the same menu object while its content is replaced.
  QMenu* menu = c.getRoot()->findChild<QToolButton*>("mnbTableOfContents")->menu();
  for (int refresh = 0; refresh < 3; ++refresh) {
    c.updateAppView();
    // "Part I" and "Chapter 1", once each.
    EXPECT_EQ(menu->findChildren<QMenu*>().size(), 2) << "refresh " << refresh;
  }
  EXPECT_EQ(texts(menu), (QStringList{"Part I", "Appendix"}));
}

TEST(TableOfContentsMenuTest, TitlesShowAsTheyAreAlsoWithAmpersands) {
  AppFixture f;
  auto& c = f.start<DocumentAppController>();
  PdfFixtureWriter writer;
  std::vector<int> pages;
  for (int i = 0; i < 3; ++i) pages.push_back(writer.addPage({}));
  auto page = [&](int n) { return "/Dest [" + PdfFixtureWriter::ref(pages[n - 1]) + " /Fit]"; };
  // "R&&D" has two real ampersands in its title and must show both, so a title may not be taken as
  // already escaped.
  writer.setOutline({{"Q&A", page(2), {{"Tom & Jerry", page(3), {}}, {"&", "", {}}}}, {"R&&D", page(1), {}}});
  c.openDocument(pdf::PdfDocument::open(writer.build()), 3);
  c.updateAppView();
  QMenu* menu = c.getRoot()->findChild<QToolButton*>("mnbTableOfContents")->menu();
  // The text a menu shows: its mnemonic marks taken out.
  auto shown = [](QMenu* m) {
    std::vector<std::string> result;
    for (QAction* action : m->actions()) {
      // Without an icon text of its own, a QAction derives iconText from its text with the
      // mnemonic marks removed, so "Q&&A" gives "Q&A".
      if (!action->isSeparator()) result.push_back(action->iconText().toStdString());
    }
    return result;
  };
  EXPECT_EQ(shown(menu), (std::vector<std::string>{"Q&A", "R&&D"}));
  QMenu* qa = menu->actions().front()->menu();
  ASSERT_NE(qa, nullptr);
  EXPECT_EQ(shown(qa), (std::vector<std::string>{"Q&A", "Tom & Jerry", "&"}));
  c.setPageNumber(1);
  // Index 2 counts the separator that shown leaves out: 0 is "Q&A" itself, 1 the separator and 2
  // "Tom & Jerry", which leads to page 3.
  qa->actions().at(2)->trigger();
  EXPECT_EQ(c.getPageNumber(), 3);
}

TEST(TableOfContentsMenuTest, ADocumentWithoutOutlineGivesADisabledEmptyButton) {
  AppFixture f;
  auto& c = f.start<DocumentAppController>();
  PdfFixtureWriter writer;
  writer.addPage({});
  c.openDocument(pdf::PdfDocument::open(writer.build()), 1);
  c.updateAppView();
  auto* button = c.getRoot()->findChild<QToolButton*>("mnbTableOfContents");
  // The button has a menu object even without an outline; it is empty, and the button is disabled
  // so that it cannot be opened.
  EXPECT_TRUE(button->menu()->isEmpty());
  EXPECT_FALSE(button->isEnabled());
}

}  // namespace folivex::uitest
