// The main window driven by the keyboard alone: shortcuts fired while a control has the focus,
// and the toolbar fields committed by Enter.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "support/UiTestDocument.h"
#include "tool/AppController.h"
#include "tool/ProjectSettings.h"
#include "ui/support/AppFixture.h"
#include "ui/support/NewProjectWindow.h"

namespace folivex::uitest {
namespace {

class KeysController : public tool::AppController {
 public:
  using AppController::AppController;
  using AppController::getProjectSettings;
  using AppController::selectedFrameRow;
  using AppController::tbvFrames;
  using AppController::tbvGroups;
  using AppController::txtExcludedPages;
  using AppController::txtPageNumber;
  using AppController::txtZoomPercentage;
};

class WindowKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto pdf = f.home() / "Book.pdf";
    test::UiTestDocument::writeTextPages(pdf, 12);
    c = &startWithNewProject<KeysController>(f, pdf);
    ASSERT_TRUE(c->isOpened());
    activate();
    // The first layout resizes the page view, whose refresh comes a turn later and rewrites the
    // toolbar fields: let it pass before typing.
    QTest::qWait(200);
  }

  void activate() {
    QApplication::setActiveWindow(&f.window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
  }

  void focus(QWidget* widget) {
    widget->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(waitUntil([widget] { return widget->hasFocus(); }));
  }

  void typeInto(QLineEdit* field, const QString& text) {
    focus(field);
    field->selectAll();
    QTest::keyClicks(field, text);
  }

  AppFixture f;
  KeysController* c = nullptr;
};

TEST_F(WindowKeysTest, CropShortcutFromTheTables) {
  for (QTableWidget* table : {c->tbvFrames, c->tbvGroups}) {
    activate();
    focus(table);
    bool shown = false;
    whenModal([&](QWidget* modal) {
      shown = true;
      QTest::keyClick(modal->focusWidget() ? modal->focusWidget() : modal, Qt::Key_Escape);
    });
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    waitUntil([&] { return shown; }, 1000);
    EXPECT_TRUE(shown) << table->objectName().toStdString();
  }
}

TEST_F(WindowKeysTest, EnterCommitsPageNumberAndZoom) {
  typeInto(c->txtPageNumber, "5");
  QTest::keyClick(c->txtPageNumber, Qt::Key_Return);
  EXPECT_TRUE(waitUntil([&] { return !c->txtPageNumber->hasFocus(); }, 1000));
  EXPECT_EQ(c->getPageNumber(), 5);

  typeInto(c->txtZoomPercentage, "50");
  QTest::keyClick(c->txtZoomPercentage, Qt::Key_Return);
  EXPECT_TRUE(waitUntil([&] { return !c->txtZoomPercentage->hasFocus(); }, 1000));
  EXPECT_EQ(c->getProjectSettings()->getZoomPercentage(), std::optional(zef::lang::Decimal(50, 0)));
  EXPECT_EQ(c->txtZoomPercentage->text(), "50");
}

TEST_F(WindowKeysTest, UndoShortcutFromTheFramesTable) {
  typeInto(c->txtExcludedPages, "5-6");
  QTest::keyClick(c->txtExcludedPages, Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return c->getProjectData()->isExcludePage(5); }, 1000));
  focus(c->tbvFrames);
  QTest::keyClick(c->tbvFrames, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(waitUntil([&] { return !c->getProjectData()->isExcludePage(5); }, 1000));
  QTest::keyClick(c->tbvFrames, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(waitUntil([&] { return c->getProjectData()->isExcludePage(5); }, 1000));
}

// Tab walks the window's controls once round and leaves each table after one stop: inside a
// table it would go from cell to cell and wrap round, so the controls below were out of reach.
TEST_F(WindowKeysTest, TabVisitsEveryControlOnceAndLeavesTheTables) {
  ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == c->getRoot(); }, 1000));
  const int frameRow = c->selectedFrameRow();
  QStringList visited;
  for (int i = 0; i < 13; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited << QApplication::focusWidget()->objectName();
  }
  EXPECT_EQ(visited.join(' ').toStdString(),
            "hbxContent scpPageView chbFrontBackPages chbUniformAutoFrameBounds tbvGroups txtExcludedPages "
            "txtCustomPages chbExcludedPage cmbPageRotation chbCustomPage cmbPageGroup tbvFrames root");
  EXPECT_EQ(c->selectedFrameRow(), frameRow) << "passing through the frames table keeps its selection";
}

}  // namespace
}  // namespace folivex::uitest
