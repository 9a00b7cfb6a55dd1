// Undo and Redo in the window on a new 12-page project: after each step every control of the
// side panel and the page menu shows the project, no question is asked, and the history and
// the unsaved-changes state follow the ring.
#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "support/UiTestDocument.h"
#include "tool/AppController.h"
#include "tool/PageView.h"
#include "ui/support/AppFixture.h"
#include "ui/support/FrameDragging.h"
#include "ui/support/ModalDialogDriver.h"
#include "ui/support/NewProjectWindow.h"

namespace folivex::uitest {
namespace {

using data::ProjectData;
using zef::ButtonType;

class UndoController : public tool::AppController {
 public:
  using AppController::AppController;
  using AppController::chbCustomPage;
  using AppController::chbExcludedPage;
  using AppController::chbFrontBackPages;
  using AppController::chbUniformAutoFrameBounds;
  using AppController::cmbPageGroup;
  using AppController::cmbPageRotation;
  using AppController::hbxPageGroup;
  using AppController::mniDeleteGroup;
  using AppController::mniEditGroup;
  using AppController::mniPageCustom;
  using AppController::mniPageExclude;
  using AppController::mniRedo;
  using AppController::mniUndo;
  using AppController::mnuPageGroup;
  using AppController::pageView;
  using AppController::tbvFrames;
  using AppController::tbvGroups;
  using AppController::tggPageGroup;
  using AppController::tggPageRotation;
  using AppController::tpnFrames;
  using AppController::txtCustomPages;
  using AppController::txtExcludedPages;
};

class UndoWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto pdf = f.home() / "Book.pdf";
    test::UiTestDocument::writeTextPages(pdf, 12);
    c = &startWithNewProject<UndoController>(f, pdf);
    ASSERT_TRUE(c->isOpened());
  }

  const ProjectData& record() const { return *c->getProjectData(); }
  std::shared_ptr<ProjectData> snapshot() const { return c->getProjectData()->clone(); }

  AppFixture f;
  UndoController* c = nullptr;
};

TEST_F(UndoWindowTest, UnselectedGroupRowStaysUnselectedAfterUndo) {
  f.dialogs->answers.push_back(ButtonType::YES);
  ModalDialogDriver::whenOpen([&](ModalDialogDriver& dialog) {
    dialog.get<QLineEdit>("txtGroupName")->setText("Intro");
    dialog.get<QLineEdit>("txtPagesRange")->setText("1-2");
    dialog.click("btnOk");
  });
  c->onAddGroup();
  ASSERT_EQ(record().getGroups().size(), 2u);
  ASSERT_EQ(c->getSelectedGroupRow(), 1);
  // The user unselects the row with Ctrl+click: it stays the current row.
  QTest::mouseClick(c->tbvGroups->viewport(), Qt::LeftButton, Qt::ControlModifier,
                    c->tbvGroups->visualItemRect(c->tbvGroups->item(1, 0)).center());
  ASSERT_EQ(c->getSelectedGroupRow(), -1);
  ASSERT_FALSE(c->mniEditGroup->isEnabled());
  c->chbExcludedPage->click();
  c->onUndo();
  EXPECT_EQ(c->getSelectedGroupRow(), -1);
  EXPECT_FALSE(c->mniEditGroup->isEnabled());
  EXPECT_FALSE(c->mniDeleteGroup->isEnabled());
}

TEST_F(UndoWindowTest, PageControlsFollowUndoAndRedo) {
  const auto initial = snapshot();
  const std::size_t asked = f.dialogs->alerts.size();
  c->chbExcludedPage->click();
  ASSERT_TRUE(record().isExcludePage(1));
  EXPECT_FALSE(c->tpnFrames->isEnabled());
  EXPECT_EQ(c->txtExcludedPages->text(), "1");
  c->onUndo();
  EXPECT_EQ(record(), *initial);
  EXPECT_FALSE(c->chbExcludedPage->isChecked());
  EXPECT_FALSE(c->mniPageExclude->isChecked());
  EXPECT_TRUE(c->tpnFrames->isEnabled());
  EXPECT_TRUE(c->cmbPageRotation->isEnabled());
  EXPECT_EQ(c->txtExcludedPages->text(), "");
  c->onRedo();
  EXPECT_TRUE(c->chbExcludedPage->isChecked());
  EXPECT_TRUE(c->mniPageExclude->isChecked());
  EXPECT_FALSE(c->tpnFrames->isEnabled());
  c->onUndo();
  c->chbCustomPage->click();
  EXPECT_FALSE(c->hbxPageGroup->isEnabled());
  EXPECT_FALSE(c->mnuPageGroup->menuAction()->isEnabled());
  EXPECT_EQ(c->txtCustomPages->text(), "1");
  c->onUndo();
  EXPECT_TRUE(c->hbxPageGroup->isEnabled());
  EXPECT_TRUE(c->mnuPageGroup->menuAction()->isEnabled());
  EXPECT_FALSE(c->mniPageCustom->isChecked());
  EXPECT_EQ(c->txtCustomPages->text(), "");
  EXPECT_EQ(record(), *initial);
  // rotation
  c->cmbPageRotation->setCurrentIndex(1);
  emit c->cmbPageRotation->activated(1);
  ASSERT_EQ(record().getPageData(1)->getRotation(), geom::Rotation::R_90);
  EXPECT_TRUE(c->tggPageRotation->actions()[1]->isChecked());
  c->onUndo();
  EXPECT_EQ(c->cmbPageRotation->currentIndex(), 0);
  EXPECT_TRUE(c->tggPageRotation->actions()[0]->isChecked());
  EXPECT_EQ(record(), *initial);
  c->onRedo();
  EXPECT_EQ(c->cmbPageRotation->currentIndex(), 1);
  EXPECT_TRUE(c->tggPageRotation->actions()[1]->isChecked());
  EXPECT_EQ(f.dialogs->alerts.size(), asked);
}

TEST_F(UndoWindowTest, FrameDragUndoAcrossPages) {
  const auto initial = snapshot();
  c->tbvFrames->selectRow(1);
  const auto before = c->pageView->data().frames.at(1);
  dragFrame(c->pageView, 1, QPointF(20, 10));
  ASSERT_NE(record(), *initial);
  const auto after = snapshot();
  const auto moved = c->pageView->data().frames.at(1);
  EXPECT_NE(moved, before);
  c->onNextPage();
  c->onNextPage();
  c->onUndo();
  EXPECT_EQ(record(), *initial);
  EXPECT_EQ(c->pageView->data().frames.at(1), before);
  EXPECT_EQ(c->tbvFrames->item(1, 1)->text().toStdString(), initial->getPageData(3)->getFrames()[1]->getXU().toString());
  c->onRedo();
  EXPECT_EQ(record(), *after);
  EXPECT_EQ(c->pageView->data().frames.at(1), moved);
  EXPECT_FALSE(c->mniRedo->isEnabled());
  EXPECT_TRUE(c->mniUndo->isEnabled());
}

TEST_F(UndoWindowTest, RenamedGroupShowsInChooserAfterUndo) {
  f.dialogs->answers.push_back(ButtonType::YES);
  ModalDialogDriver::whenOpen([&](ModalDialogDriver& dialog) {
    dialog.get<QLineEdit>("txtGroupName")->setText("Intro");
    dialog.get<QLineEdit>("txtPagesRange")->setText("1-2");
    dialog.click("btnOk");
  });
  c->onAddGroup();
  EXPECT_EQ(c->cmbPageGroup->currentText(), "Intro");
  ModalDialogDriver::whenOpen([&](ModalDialogDriver& dialog) {
    dialog.get<QLineEdit>("txtGroupName")->setText("Start");
    dialog.click("btnOk");
  });
  c->onEditGroup();
  ASSERT_EQ(*record().getGroups()[1]->getName(), "Start");
  EXPECT_EQ(c->cmbPageGroup->currentText(), "Start");
  ASSERT_NE(c->tggPageGroup->checkedAction(), nullptr);
  EXPECT_EQ(c->tggPageGroup->checkedAction()->data().toString(), "Start");
  c->onUndo();
  EXPECT_EQ(c->cmbPageGroup->currentText(), "Intro");
  EXPECT_EQ(c->cmbPageGroup->count(), 2);
  ASSERT_NE(c->tggPageGroup->checkedAction(), nullptr);
  EXPECT_EQ(c->tggPageGroup->checkedAction()->data().toString(), "Intro");
  EXPECT_EQ(c->tbvGroups->item(1, 0)->text(), "Intro");
  c->onUndo();
  EXPECT_EQ(c->cmbPageGroup->count(), 1);
  EXPECT_EQ(c->cmbPageGroup->currentText(), "< GENERAL >");
  ASSERT_NE(c->tggPageGroup->checkedAction(), nullptr);
  EXPECT_EQ(c->tggPageGroup->checkedAction()->text(), "< GENERAL >");
  EXPECT_EQ(c->tggPageGroup->actions().size(), 1);
  EXPECT_FALSE(c->mniUndo->isEnabled());
  // Close: no question.
  const std::size_t asked = f.dialogs->alerts.size();
  EXPECT_TRUE(f.closeAndStop());
  EXPECT_EQ(f.dialogs->alerts.size(), asked);
}

}  // namespace
}  // namespace folivex::uitest
