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
#include <QApplication>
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

// The using-declarations make these members of the controller public, so the tests can click the
// real controls and compare their state with the project, and the last test can form pointers to
// them.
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
  using AppController::mniDeleteFrame;
  using AppController::mniMoveDownFrame;
  using AppController::mniMoveUpFrame;
  using AppController::mniPageAddFrame;
  using AppController::mniPageAutoFrame;
  using AppController::mniPageDeleteFrame;
  using AppController::mniPageSplitFrame;
  using AppController::mniSplitFrame;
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

// Every test starts on page 1 of its own freshly created project, with nothing to undo. The
// controller comes back by reference from startWithNewProject, so c is a plain pointer that the
// fixture does not delete.
class UndoWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto pdf = f.home() / "Book.pdf";
    test::UiTestDocument::writeTextPages(pdf, 12);
    c = &startWithNewProject<UndoController>(f, pdf);
    ASSERT_TRUE(c->isOpened());
  }

  // Reads the live project: the reference is fetched again at each call, so it follows edits, Undo
  // and Redo. Use snapshot() for a state that has to be compared later.
  const ProjectData& record() const { return *c->getProjectData(); }
  // A clone stays as it was while the project goes on changing, which makes it a fixed point to
  // compare with after Undo or Redo.
  std::shared_ptr<ProjectData> snapshot() const { return c->getProjectData()->clone(); }

  // Adds the group "Intro" with pages 1-2 through its dialog, answering Yes to its question.
  void addIntroGroup() {
    // The answer and the dialog's driver are queued before onAddGroup, because that call runs the
    // dialog and comes back when the group has been added.
    f.dialogs->answers.push_back(ButtonType::YES);
    ModalDialogDriver::whenOpen([](ModalDialogDriver& dialog) {
      dialog.get<QLineEdit>("txtGroupName")->setText("Intro");
      dialog.get<QLineEdit>("txtPagesRange")->setText("1-2");
      dialog.click("btnOk");
    });
    c->onAddGroup();
  }

  AppFixture f;
  UndoController* c = nullptr;
};

TEST_F(UndoWindowTest, UnselectedGroupRowStaysUnselectedAfterUndo) {
  addIntroGroup();
  ASSERT_EQ(record().getGroups().size(), 2u);
  // Row 0 is the general group, so the new group is row 1 and gets selected by being added.
  ASSERT_EQ(c->getSelectedGroupRow(), 1);
  // The user unselects the row with Ctrl+click: it stays the current row.
  QTest::mouseClick(c->tbvGroups->viewport(), Qt::LeftButton, Qt::ControlModifier,
                    c->tbvGroups->visualItemRect(c->tbvGroups->item(1, 0)).center());
  ASSERT_EQ(c->getSelectedGroupRow(), -1);
  ASSERT_FALSE(c->mniEditGroup->isEnabled());
  // Any edit will do here: it gives Undo a step to take back without touching the groups.
  c->chbExcludedPage->click();
  c->onUndo();
  // The refresh after Undo must restore the selection and not the current row, which is still row
  // 1. Otherwise Edit and Delete would come back on for a group that the user has unselected.
  EXPECT_EQ(c->getSelectedGroupRow(), -1);
  EXPECT_FALSE(c->mniEditGroup->isEnabled());
  EXPECT_FALSE(c->mniDeleteGroup->isEnabled());
}

TEST_F(UndoWindowTest, PageControlsFollowUndoAndRedo) {
  const auto initial = snapshot();
  // Questions shown so far. The same count at the end proves that none of the edits, undos and
  // redos below raised another.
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
  // Takes the exclusion back again, so that the custom-page edit starts from the initial state and
  // its own Undo can be compared with it.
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
  // setCurrentIndex alone does not send activated, which Qt keeps for a choice by the user, so the
  // signal is emitted by hand to make the controller take the new rotation.
  c->cmbPageRotation->setCurrentIndex(1);
  emit c->cmbPageRotation->activated(1);
  // The chooser and the rotation submenu share their order: index 0 is no rotation and index 1 is
  // 90 degrees, so both can be checked by the same index.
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
  // Guards the checks below: had the drag changed nothing, Undo would seem to work without doing
  // anything.
  ASSERT_NE(record(), *initial);
  const auto after = snapshot();
  const auto moved = c->pageView->data().frames.at(1);
  EXPECT_NE(moved, before);
  // Two steps lead from page 1 to page 3, so Undo has to refresh a page other than the one where
  // the drag was made.
  c->onNextPage();
  c->onNextPage();
  c->onUndo();
  EXPECT_EQ(record(), *initial);
  // The value was read on page 1 but is compared with the frame shown on page 3: the two pages
  // share this frame, so undoing the drag has to show here too.
  EXPECT_EQ(c->pageView->data().frames.at(1), before);
  EXPECT_EQ(c->tbvFrames->item(1, 1)->text().toStdString(), initial->getPageData(3)->getFrames()[1]->getXU().toString());
  c->onRedo();
  EXPECT_EQ(record(), *after);
  EXPECT_EQ(c->pageView->data().frames.at(1), moved);
  // The drag was the one step in the history. With it redone, nothing is left to redo and one step
  // is left to undo.
  EXPECT_FALSE(c->mniRedo->isEnabled());
  EXPECT_TRUE(c->mniUndo->isEnabled());
}

TEST_F(UndoWindowTest, RenamedGroupShowsInChooserAfterUndo) {
  addIntroGroup();
  // Page 1 lies in the new group's range 1-2, so the chooser shows that group without a page
  // change.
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
  // Takes back the rename alone: the group is still there, hence two entries in the chooser. The
  // second Undo below removes the group itself and leaves one entry.
  c->onUndo();
  EXPECT_EQ(c->cmbPageGroup->currentText(), "Intro");
  EXPECT_EQ(c->cmbPageGroup->count(), 2);
  ASSERT_NE(c->tggPageGroup->checkedAction(), nullptr);
  EXPECT_EQ(c->tggPageGroup->checkedAction()->data().toString(), "Intro");
  EXPECT_EQ(c->tbvGroups->item(1, 0)->text(), "Intro");
  c->onUndo();
  EXPECT_EQ(c->cmbPageGroup->count(), 1);
  EXPECT_EQ(c->cmbPageGroup->currentText(), "< GENERAL >");
  // The general group's item is recognised by its text, while a named group's item is recognised
  // by the name in its data.
  ASSERT_NE(c->tggPageGroup->checkedAction(), nullptr);
  EXPECT_EQ(c->tggPageGroup->checkedAction()->text(), "< GENERAL >");
  EXPECT_EQ(c->tggPageGroup->actions().size(), 1);
  EXPECT_FALSE(c->mniUndo->isEnabled());
  // Back at the opened state: the close asks nothing.
  const std::size_t asked = f.dialogs->alerts.size();
  EXPECT_TRUE(f.closeAndStop());
  EXPECT_EQ(f.dialogs->alerts.size(), asked);
}


TEST_F(UndoWindowTest, FrameCommandsAndThePageMenuFollowUndoAndRedo) {
  const auto initial = snapshot();
  c->chbExcludedPage->click();
  // On an excluded page the Split item is hidden, whereas the Add item stays visible and is merely
  // disabled, so the two need different checks.
  EXPECT_FALSE(c->mniPageSplitFrame->isVisible());
  EXPECT_FALSE(c->mniPageAddFrame->isEnabled());
  c->onUndo();
  EXPECT_TRUE(c->mniPageAddFrame->isEnabled());
  EXPECT_TRUE(c->mniPageAutoFrame->isEnabled());
  EXPECT_TRUE(c->mniPageSplitFrame->isVisible());
  EXPECT_TRUE(c->mniPageDeleteFrame->isVisible());
  c->onRedo();
  EXPECT_FALSE(c->mniPageSplitFrame->isVisible());
  EXPECT_FALSE(c->mniPageAddFrame->isEnabled());
  c->onUndo();
  EXPECT_EQ(record(), *initial);
  // Split: the check items follow the frame.
  c->tbvFrames->selectRow(2);
  c->onSplitFrame();
  // A frame without a split value counts as not split. The command must flip that state: an unset
  // value reads as false, so the item has to be checked afterwards.
  EXPECT_TRUE(c->mniSplitFrame->isChecked() != initial->getPageData(1)->getFrames()[2]->getSplit().value_or(false));
  const bool splitNow = c->mniSplitFrame->isChecked();
  c->onUndo();
  EXPECT_EQ(record(), *initial);
  // The frames menu and the page menu have a Split item of their own, and both must return to the
  // state before the command.
  EXPECT_EQ(c->mniSplitFrame->isChecked(), !splitNow);
  EXPECT_EQ(c->mniPageSplitFrame->isChecked(), !splitNow);
  c->onRedo();
  EXPECT_EQ(c->mniSplitFrame->isChecked(), splitNow);
  c->onUndo();
  // Add, then Undo: the selection is clamped to the rows left.
  c->onAddFrame();
  // The page has three frames, rows 0 to 2. The added one becomes row 3 and is selected.
  EXPECT_EQ(c->tbvFrames->rowCount(), 4);
  EXPECT_EQ(c->selectedFrameRow(), 3);
  EXPECT_TRUE(c->mniDeleteFrame->isEnabled());
  c->onUndo();
  EXPECT_EQ(c->tbvFrames->rowCount(), 3);
  // Row 3 is gone after Undo, so the selection moves to row 2, now the last one. That is why Move
  // Up is enabled and Move Down is not, and the page view must mark the same frame as the table.
  EXPECT_EQ(c->selectedFrameRow(), 2);
  EXPECT_TRUE(c->mniMoveUpFrame->isEnabled());
  EXPECT_FALSE(c->mniMoveDownFrame->isEnabled());
  EXPECT_EQ(c->pageView->data().frames.size(), 3u);
  EXPECT_EQ(c->pageView->data().selected, 2);
  c->onDeleteFrame();
  EXPECT_EQ(c->tbvFrames->rowCount(), 2);
  // With two frames left, both Delete items are switched off, and the Undo that brings back the
  // third switches them on again.
  EXPECT_FALSE(c->mniDeleteFrame->isEnabled());
  EXPECT_FALSE(c->mniPageDeleteFrame->isEnabled());
  c->onUndo();
  EXPECT_TRUE(c->mniDeleteFrame->isEnabled());
  EXPECT_TRUE(c->mniPageDeleteFrame->isEnabled());
  EXPECT_EQ(record(), *initial);
}

TEST_F(UndoWindowTest, BoundsRowAndModesOfAnEvenPageFollowUndo) {
  c->onNextPage();
  // Page 2 is a back page: while uniform bounds are on, its row 0 shows the project's back bounds
  // and not a frame of the page itself.
  ASSERT_EQ(c->getPageNumber(), 2);
  const auto initial = snapshot();
  ASSERT_TRUE(record().isUniformAutoFrameBounds());
  c->tbvFrames->selectRow(0);
  data::FrameData moved = c->pageView->data().frames.at(0);
  moved.setX(moved.getX() + 10);
  // Stands in for the end of a mouse drag: the view reports row 0 with its frame moved by 10 in X,
  // and the controller must record that as one step.
  emit c->pageView->frameReleased(0, moved);
  ASSERT_NE(record(), *initial);
  const auto dragged = snapshot();
  EXPECT_EQ(c->selectedFrameRow(), 0);
  f.dialogs->answers.push_back(ButtonType::YES);
  c->chbUniformAutoFrameBounds->click();
  ASSERT_FALSE(record().isUniformAutoFrameBounds());
  const auto off = snapshot();
  // With uniform bounds off, row 0 shows the page's own first frame. The undos below must switch
  // the view back to the shared back bounds.
  EXPECT_EQ(c->pageView->data().frames.at(0), *record().getPageData(2)->getFrames()[0]);
  // Counted after the question about uniform bounds, so the one about front and back pages is the
  // single addition expected at the end. Undo and Redo must add none.
  const std::size_t asked = f.dialogs->alerts.size();
  c->onUndo();
  EXPECT_EQ(record(), *dragged);
  EXPECT_TRUE(c->chbUniformAutoFrameBounds->isChecked());
  EXPECT_EQ(c->pageView->data().frames.at(0), *record().getBackAutoFrameBounds()->get());
  c->onUndo();
  EXPECT_EQ(record(), *initial);
  EXPECT_EQ(c->pageView->data().frames.at(0), *record().getBackAutoFrameBounds()->get());
  // Two steps were undone, the drag and the switch, so two redos are needed to return to the state
  // after both.
  c->onRedo();
  c->onRedo();
  EXPECT_EQ(record(), *off);
  EXPECT_FALSE(c->chbUniformAutoFrameBounds->isChecked());
  f.dialogs->answers.push_back(ButtonType::YES);
  c->chbFrontBackPages->click();
  ASSERT_FALSE(record().isFrontBackPages());
  c->onUndo();
  EXPECT_TRUE(c->chbFrontBackPages->isChecked());
  EXPECT_EQ(record(), *off);
  EXPECT_EQ(f.dialogs->alerts.size(), asked + 1);
}


TEST_F(UndoWindowTest, ExportOptionsAreOneStepAndTenEditsGiveNineUndos) {
  const auto initial = snapshot();
  // Apply without a change must not become a step, or the user would have an Undo that does
  // nothing.
  ModalDialogDriver::whenOpen([&](ModalDialogDriver& dialog) { dialog.click("btnApply"); });
  c->onCrop();
  EXPECT_EQ(record(), *initial);
  EXPECT_FALSE(c->mniUndo->isEnabled());
  ModalDialogDriver::whenOpen([&](ModalDialogDriver& dialog) {
    dialog.get<QCheckBox>("chbSkipEmptyFrames")->click();
    dialog.click("btnApply");
  });
  c->onCrop();
  EXPECT_TRUE(record().getCropData()->isSkipEmptyFrames());
  EXPECT_TRUE(c->mniUndo->isEnabled());
  const auto applied = snapshot();
  c->onUndo();
  EXPECT_EQ(record(), *initial);
  EXPECT_FALSE(c->mniUndo->isEnabled());
  EXPECT_TRUE(c->mniRedo->isEnabled());
  // Shows that the dialog really opened. Without this flag the check inside the callback could be
  // skipped unnoticed.
  bool shown = false;
  ModalDialogDriver::whenOpen([&](ModalDialogDriver& dialog) {
    shown = true;
    // The dialog must be filled from the project as Undo left it, not from the values applied
    // last. Leaving by Cancel keeps the step available for the Redo below.
    EXPECT_FALSE(dialog.get<QCheckBox>("chbSkipEmptyFrames")->isChecked());
    dialog.click("btnCancel");
  });
  c->onCrop();
  EXPECT_TRUE(shown);
  c->onRedo();
  EXPECT_EQ(record(), *applied);
  // Ten edits after it: nine undos reach the state after the first of them.
  for (int i = 0; i < 10; ++i) {
    c->onNextPage();
    c->chbExcludedPage->click();
  }
  int undos = 0;
  // The bound of 20 ends the loop should Undo stay enabled without end.
  while (c->mniUndo->isEnabled() && undos < 20) {
    c->onUndo();
    ++undos;
  }
  // Eleven edits were made, but nine can be undone, which fits a history of ten states: the
  // current one and nine before it. The undos take back pages 11 down to 3, so page 2 stays
  // excluded and the export option, now out of reach, stays set.
  EXPECT_EQ(undos, 9);
  EXPECT_TRUE(record().getCropData()->isSkipEmptyFrames());
  EXPECT_EQ(record().getExcludePages()->toString(), "2");
  // Still changed from the opened state: the close asks.
  f.dialogs->answers.push_back(ButtonType::CANCEL);
  // Cancel at the question keeps the window open, and that question is the first of the whole
  // test.
  EXPECT_FALSE(f.closeAndStop());
  EXPECT_EQ(f.dialogs->alerts.size(), 1u);
}

TEST_F(UndoWindowTest, PageGroupChooserFollowsUndoAndANoOpEditRecordsNothing) {
  addIntroGroup();
  c->onNextPage();
  // Page 3 lies outside the new group's range 1-2, so choosing the group for it is a real change.
  c->onNextPage();
  ASSERT_EQ(c->getPageNumber(), 3);
  const auto before = snapshot();
  // Moving a page to another group asks a question. The page moves with either answer, as this No
  // and the Yes further down show.
  f.dialogs->answers.push_back(ButtonType::NO);
  c->cmbPageGroup->setCurrentIndex(1);
  emit c->cmbPageGroup->activated(1);
  ASSERT_EQ(record().getPageGroup(3), "Intro");
  // The group's range grows from 1-2 to 1-3 in the table, and Undo must shrink it again.
  EXPECT_EQ(c->tbvGroups->item(1, 1)->text(), "1-3");
  const std::size_t asked = f.dialogs->alerts.size();
  c->onUndo();
  EXPECT_EQ(record(), *before);
  EXPECT_EQ(c->cmbPageGroup->currentText(), "< GENERAL >");
  EXPECT_EQ(c->tggPageGroup->checkedAction(), c->tggPageGroup->actions()[0]);
  EXPECT_EQ(c->tbvGroups->item(1, 1)->text(), "1-2");
  c->onRedo();
  EXPECT_EQ(c->cmbPageGroup->currentText(), "Intro");
  ASSERT_NE(c->tggPageGroup->checkedAction(), nullptr);
  EXPECT_EQ(c->tggPageGroup->checkedAction()->data().toString(), "Intro");
  // The same from the Page Group submenu, answered Yes.
  c->onUndo();
  // Item 0 of the submenu is the general group and item 1 is the group added above.
  QAction* intro = c->tggPageGroup->actions()[1];
  f.dialogs->answers.push_back(ButtonType::YES);
  intro->trigger();
  ASSERT_EQ(record().getPageGroup(3), "Intro");
  c->onUndo();
  EXPECT_EQ(record(), *before);
  EXPECT_EQ(c->tggPageGroup->checkedAction(), c->tggPageGroup->actions()[0]);
  EXPECT_EQ(c->cmbPageGroup->currentText(), "< GENERAL >");
  EXPECT_EQ(f.dialogs->alerts.size(), asked + 1);
  // Back to the general group from its fixed item: one question, one step.
  c->onRedo();
  const auto inIntro = snapshot();
  f.dialogs->answers.push_back(ButtonType::NO);
  c->tggPageGroup->actions()[0]->trigger();
  EXPECT_EQ(f.dialogs->alerts.size(), asked + 2);
  // The project equals the earlier snapshot, but it got there by a new edit and not by Undo. The
  // history therefore goes back through the group first and reaches this same state again one Undo
  // later.
  EXPECT_EQ(record(), *before);
  c->onUndo();
  EXPECT_EQ(record(), *inIntro);
  EXPECT_EQ(c->cmbPageGroup->currentText(), "Intro");
  c->onUndo();
  EXPECT_EQ(record(), *before);
  // OK in the group dialog without a change records nothing: Redo stays as it was.
  c->tbvGroups->selectRow(1);
  ModalDialogDriver::whenOpen([&](ModalDialogDriver& dialog) { dialog.click("btnOk"); });
  const bool redo = c->mniRedo->isEnabled();
  c->onEditGroup();
  EXPECT_EQ(record(), *before);
  EXPECT_EQ(c->mniRedo->isEnabled(), redo);
}


TEST_F(UndoWindowTest, PageListFieldsFollowUndoAcrossPages) {
  // A field gets the keyboard focus only in the active window, so the window is activated before
  // anything is typed.
  QApplication::setActiveWindow(&f.window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
  const auto initial = snapshot();
  c->txtExcludedPages->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(waitUntil([&] { return c->txtExcludedPages->hasFocus(); }));
  QTest::keyClicks(c->txtExcludedPages, "3 - 5");
  QTest::keyClick(c->txtExcludedPages, Qt::Key_Return);
  // The typed text with blanks is parsed into page ranges and written back in its short form: "3 -
  // 5" becomes "3-5", and "1,2" below becomes "1-2".
  ASSERT_EQ(record().getExcludePages()->toString(), "3-5");
  const auto excluded = snapshot();
  c->txtCustomPages->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(waitUntil([&] { return c->txtCustomPages->hasFocus(); }));
  QTest::keyClicks(c->txtCustomPages, "1,2");
  QTest::keyClick(c->txtCustomPages, Qt::Key_Return);
  ASSERT_TRUE(record().isCustomPage(1));
  EXPECT_TRUE(c->chbCustomPage->isChecked());
  // Page 1 is now a custom page, which belongs to no group choice, so the group box is off.
  EXPECT_FALSE(c->hbxPageGroup->isEnabled());
  const auto custom = snapshot();
  c->onUndo();
  EXPECT_EQ(record(), *excluded);
  EXPECT_EQ(c->txtCustomPages->text(), "");
  EXPECT_EQ(c->txtExcludedPages->text(), "3-5");
  EXPECT_FALSE(c->chbCustomPage->isChecked());
  EXPECT_TRUE(c->hbxPageGroup->isEnabled());
  c->onNextPage();
  c->onNextPage();
  // The window is now on page 3, the first page of the excluded range 3-5. The next Undo must
  // clear that mark on this page although the field was edited from page 1.
  EXPECT_TRUE(c->chbExcludedPage->isChecked());
  c->onUndo();
  EXPECT_EQ(record(), *initial);
  EXPECT_FALSE(c->chbExcludedPage->isChecked());
  EXPECT_TRUE(c->tpnFrames->isEnabled());
  EXPECT_EQ(c->txtExcludedPages->text(), "");
  c->onRedo();
  c->onRedo();
  EXPECT_EQ(record(), *custom);
  // Undo and Redo do not turn pages: the window still shows page 3, which the first Redo excluded
  // again.
  EXPECT_TRUE(c->chbExcludedPage->isChecked());
  EXPECT_EQ(c->txtCustomPages->text(), "1-2");
  EXPECT_FALSE(c->mniRedo->isEnabled());
  // A rotation from the page menu on the custom page 2.
  c->onPreviousPage();
  ASSERT_EQ(c->getPageNumber(), 2);
  // Item 2 is 180 degrees and matches index 2 of the chooser on the side panel.
  c->tggPageRotation->actions()[2]->trigger();
  ASSERT_EQ(record().getPageData(2)->getRotation(), geom::Rotation::R_180);
  EXPECT_EQ(c->cmbPageRotation->currentIndex(), 2);
  c->onUndo();
  EXPECT_EQ(record(), *custom);
  EXPECT_EQ(c->cmbPageRotation->currentIndex(), 0);
  EXPECT_TRUE(c->tggPageRotation->actions()[0]->isChecked());
  EXPECT_TRUE(f.dialogs->alerts.empty());
}


TEST_F(UndoWindowTest, EveryFrameAndPageMenuItemIsOneUndoStep) {
  struct Case {
    const char* name;
    // A pointer to member lets the table name a menu item without a controller; it is applied to c
    // inside the loop.
    QAction* UndoController::*item;
  };
  const std::vector<Case> cases = {
      {"split", &UndoController::mniPageSplitFrame},   {"split2", &UndoController::mniSplitFrame},
      {"delete", &UndoController::mniPageDeleteFrame}, {"add", &UndoController::mniPageAddFrame},
      {"exclude", &UndoController::mniPageExclude},    {"custom", &UndoController::mniPageCustom},
      {"down", &UndoController::mniMoveDownFrame},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Selected anew for each case, since the case before may have left another row selected. Row 1
    // of three has a neighbour below, which Move Down needs.
    c->tbvFrames->selectRow(1);
    const auto before = snapshot();
    (c->*(k.item))->trigger();
    // The item must have changed something, or the single Undo that follows would prove nothing.
    // As every case is undone, the next one starts from the same project.
    ASSERT_NE(record(), *before);
    c->onUndo();
    EXPECT_EQ(record(), *before);
    EXPECT_TRUE(c->mniRedo->isEnabled());
  }
  EXPECT_TRUE(f.dialogs->alerts.empty());
}

}  // namespace
}  // namespace folivex::uitest
