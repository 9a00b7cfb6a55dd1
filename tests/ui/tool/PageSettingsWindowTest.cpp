// The page settings in the window on a new project: the two project-wide toggles, the excluded
// and custom pages fields, and the current page's rotation, each checked on the project record.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include "Utils.h"
#include "support/PdfFixtureWriter.h"
#include "support/UiTestDocument.h"
#include "tool/AppController.h"
#include "tool/logic/CustomPagesEdit.h"
#include "ui/support/AppFixture.h"
#include "ui/support/NewProjectWindow.h"

namespace folivex::uitest {
namespace {

using data::ProjectData;
using zef::ButtonType;

// Inherits the base constructors so that the fixture can start it like a plain AppController, and
// the using declarations make the listed members public. A test can then click the real widgets
// and menu actions instead of calling their handlers. A member that a new test needs has to be
// added here or looked up by object name.
class SettingsController : public tool::AppController {
 public:
  using AppController::AppController;
  using AppController::chbFrontBackPages;
  using AppController::chbUniformAutoFrameBounds;
  using AppController::cmbPageRotation;
  using AppController::mniFrontBackPages;
  using AppController::mniSaveProject;
  using AppController::mniUndo;
  using AppController::mniUniformAutoFrameBounds;
  using AppController::tggPageRotation;
  using AppController::txtCustomPages;
  using AppController::txtExcludedPages;
};

class PageSettingsWindowTest : public ::testing::Test {
 protected:
  // Has to run before the other helpers, because c is null until a project is open. The method
  // returns void since ASSERT_TRUE leaves a function with a bare return.
  void open(const std::filesystem::path& pdf) {
    c = &startWithNewProject<SettingsController>(f, pdf);
    ASSERT_TRUE(c->isOpened());
    // Qt reports keyboard focus just for widgets in the active window, so without this step the
    // hasFocus() waits in the tests would time out.
    QApplication::setActiveWindow(&f.window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
  }
  void openTextPages() {
    const auto pdf = f.home() / "Book.pdf";
    // Twelve pages set the upper bound that the page list tests rely on: 12 is the last page
    // accepted and 13 is refused.
    test::UiTestDocument::writeTextPages(pdf, 12);
    open(pdf);
  }

  // Asks the controller again at each call, so the result is the current project also after an
  // undo or redo. Use snapshot() to keep a state for a later comparison.
  const ProjectData& record() const { return *c->getProjectData(); }
  std::shared_ptr<ProjectData> snapshot() const { return c->getProjectData()->clone(); }
  // Counts the alerts shown so far. The tests compare two counts to prove that a step asked
  // nothing, or asked exactly once.
  std::size_t questions() const { return f.dialogs->alerts.size(); }
  std::string lastQuestion() const { return f.dialogs->alerts.empty() ? "" : f.dialogs->alerts.back().text; }

  // One undo gives back before and asks nothing; the redo brings the change back.
  void expectOneUndoStep(const ProjectData& before) {
    // Call this right after the change: the state found here is what the redo must restore.
    // Because it ends with that redo, the test continues from the changed project and its undo
    // history stays as it was.
    const auto after = snapshot();
    const std::size_t asked = questions();
    c->onUndo();
    EXPECT_EQ(record(), before);
    c->onRedo();
    EXPECT_EQ(record(), *after);
    EXPECT_EQ(questions(), asked);
  }

  QStringList errorsOf(QLineEdit* field) {
    QStringList texts;
    for (const auto& message : c->getValidationSupport().getMessages(field)) {
      // Messages of other severities are left out, so an empty list means no error, not
      // necessarily no message.
      if (message.severity == zef::Severity::ERROR) texts << message.text;
    }
    return texts;
  }

  // Replaces the field's text by real key events but does not commit it. The caller decides how
  // the edit ends: Enter, Escape, a loss of focus or a menu action.
  void typeInto(QLineEdit* field, const QString& text) {
    field->setFocus(Qt::MouseFocusReason);
    // Focus can arrive later through the event loop, so the keys are held back until the field has
    // it.
    ASSERT_TRUE(waitUntil([field] { return field->hasFocus(); }));
    field->selectAll();
    QTest::keyClicks(field, text);
  }

  AppFixture f;
  // Points to the controller that startWithNewProject returns by reference; the fixture does not
  // delete it.
  SettingsController* c = nullptr;
};

TEST_F(PageSettingsWindowTest, TogglesAskRevertOnNoAndFollowRefreshesAndUndoSilently) {
  openTextPages();
  ASSERT_TRUE(record().isFrontBackPages());
  ASSERT_TRUE(record().isUniformAutoFrameBounds());
  // A clone, because the toggles below change the project and each comparison needs the untouched
  // starting state.
  const auto initial = snapshot();

  // Unticked from the Edit menu: the same question, and No ticks both again.
  f.dialogs->answers.push_back(ButtonType::NO);
  // The answer is queued before the trigger because the question is asked and answered while the
  // trigger runs. The action has already unticked itself by then, so a No has to set both the menu
  // item and the check box back.
  c->mniUniformAutoFrameBounds->trigger();
  EXPECT_EQ(lastQuestion(),
            "Switching OFF 'Uniform auto-form bounds' will apply current uniform auto-frame bounds to each page "
            "group/custom page individually. Proceed anyway?");
  EXPECT_TRUE(c->chbUniformAutoFrameBounds->isChecked());
  EXPECT_TRUE(c->mniUniformAutoFrameBounds->isChecked());
  EXPECT_EQ(record(), *initial);
  // A refused change must leave no step in the history, or the user's next undo would appear to do
  // nothing.
  EXPECT_FALSE(c->mniUndo->isEnabled());

  f.dialogs->answers.push_back(ButtonType::YES);
  c->chbUniformAutoFrameBounds->click();
  EXPECT_FALSE(record().isUniformAutoFrameBounds());
  EXPECT_FALSE(c->mniUniformAutoFrameBounds->isChecked());
  expectOneUndoStep(*initial);
  // The second toggle is undone to this state, not to the initial one: undoing the front/back
  // change must leave the uniform bounds off.
  const auto uniformOff = snapshot();

  f.dialogs->answers.push_back(ButtonType::YES);
  c->chbFrontBackPages->click();
  EXPECT_EQ(lastQuestion(),
            "Switching OFF 'Front/Back pages' will discard separate sets of front/back pages settings. Proceed anyway?");
  EXPECT_FALSE(record().isFrontBackPages());
  // Missing back page data and empty back page data both count as discarded settings.
  const auto& back = record().getGroups()[0]->getBackPageData();
  EXPECT_TRUE(back == nullptr || back->isEmpty());
  EXPECT_FALSE(c->mniFrontBackPages->isChecked());
  expectOneUndoStep(*uniformOff);

  // Undo and a refresh set the boxes from the project without a question.
  const std::size_t asked = questions();
  // Two steps are on the history, uniform bounds off and then front/back off. The first undo
  // therefore ticks front/back again and the second ticks the uniform bounds, which brings the
  // project back to its start.
  c->onUndo();
  EXPECT_TRUE(c->chbFrontBackPages->isChecked());
  EXPECT_TRUE(c->mniFrontBackPages->isChecked());
  c->onUndo();
  EXPECT_TRUE(c->chbUniformAutoFrameBounds->isChecked());
  EXPECT_EQ(record(), *initial);
  // Setting a check box from code emits toggled just as a click does, so the refresh is checked
  // for questions as well as the undo.
  c->updateProjectView();
  EXPECT_EQ(questions(), asked);

  f.dialogs->answers.push_back(ButtonType::NO);
  c->mniFrontBackPages->trigger();
  EXPECT_TRUE(c->chbFrontBackPages->isChecked());
  EXPECT_EQ(record(), *initial);
}

TEST_F(PageSettingsWindowTest, PageListsAreAppliedInCompactFormOrKeepTheFocus) {
  openTextPages();
  QLineEdit* excluded = c->txtExcludedPages;
  QLineEdit* custom = c->txtCustomPages;
  const auto initial = snapshot();

  // Enter commits.
  typeInto(excluded, " 1 - 3 , 7");
  // The blanks are ignored and the range is expanded: " 1 - 3 , 7" is stored as 1, 2, 3 and 7,
  // then written back to the field as "1-3,7".
  QTest::keyClick(excluded, Qt::Key_Return);
  ASSERT_NE(record().getExcludePages(), nullptr);
  EXPECT_EQ(record().getExcludePages()->getPages(), (std::set<std::int32_t>{1, 2, 3, 7}));
  EXPECT_EQ(excluded->text(), "1-3,7");
  expectOneUndoStep(*initial);
  const auto withExcluded = snapshot();

  // Losing the focus commits.
  typeInto(custom, "6, 4");
  // Focus moves to the other page list, whose own text is unchanged, so the single undo step
  // checked below belongs to the custom pages alone.
  excluded->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(waitUntil([excluded] { return excluded->hasFocus(); }));
  // The order typed does not matter: "6, 4" becomes the set 4 and 6. Page 5 is not in it, so the
  // compact text is "4,6" and not a range.
  EXPECT_EQ(tool::CustomPagesEdit::customPages(record()).getPages(), (std::set<std::int32_t>{4, 6}));
  EXPECT_TRUE(record().isCustomPage(4));
  EXPECT_EQ(custom->text(), "4,6");
  expectOneUndoStep(*withExcluded);
  const auto withCustom = snapshot();

  // A refused text keeps the field and its focus, also against a click elsewhere.
  for (const QString text : {"5-3", "13", "x"}) {
    // The three texts fail for different reasons: a range that runs backwards, a page beyond the
    // twelve of the document, and something that is not a number.
    SCOPED_TRACE(text.toStdString());
    typeInto(excluded, text);
    QTest::keyClick(excluded, Qt::Key_Return);
    // Comparing the whole list also shows that errors do not pile up from one refused text to the
    // next.
    EXPECT_EQ(errorsOf(excluded), QStringList{"Should be in bounds [1, 12] and specified as '1-5, 7, 9-11' or "
                                              "'1, 3, 5' or '1-10'!"});
    // Focus is moved from code in place of a click. The field has to take it back, and the refused
    // text must still be there for the user to correct.
    custom->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(waitUntil([excluded] { return excluded->hasFocus(); }));
    EXPECT_EQ(excluded->text(), text);
    EXPECT_EQ(record(), *withCustom);
  }

  // Escape puts the stored text back and moves the focus away; nothing changes.
  QTest::keyClick(excluded, Qt::Key_Escape);
  EXPECT_EQ(excluded->text(), "1-3,7");
  EXPECT_TRUE(errorsOf(excluded).isEmpty());
  EXPECT_TRUE(waitUntil([excluded] { return !excluded->hasFocus(); }));
  // This text is valid, which makes it the harder case. Losing the focus commits, so Escape has to
  // put "4,6" back before the focus moves, or page 9 would become the custom page.
  typeInto(custom, "9");
  QTest::keyClick(custom, Qt::Key_Escape);
  EXPECT_EQ(custom->text(), "4,6");
  EXPECT_TRUE(waitUntil([custom] { return !custom->hasFocus(); }));
  EXPECT_EQ(record(), *withCustom);

  // The stored range typed another way is shown compactly and records nothing.
  typeInto(custom, "6,4");
  QTest::keyClick(custom, Qt::Key_Return);
  EXPECT_EQ(custom->text(), "4,6");
  // A single undo must reach the state before the custom pages were set. If retyping the same set
  // had been recorded, this undo would stop at the project that still has pages 4 and 6.
  c->onUndo();
  EXPECT_EQ(record(), *withExcluded);
}

// Save and the window's close come from a toolbar button, a menu or a shortcut, which leave the
// focus in the field: a list typed there without Enter is still saved, or asked about.
TEST_F(PageSettingsWindowTest, APageListTypedWithoutEnterIsSavedAndAskedAboutAtClose) {
  openTextPages();
  typeInto(c->txtExcludedPages, "2-3");
  const auto projectFile = f.home() / "book.crp";
  // The project is new and has no file yet, so the save asks for one; the path is queued before
  // the action runs.
  f.fileChooser->answers.push_back(QString::fromStdString(projectFile.string()));
  // Triggering the action does not take the focus from the field, so the save itself has to commit
  // the pending "2-3" before it writes.
  c->mniSaveProject->trigger();
  const auto saved = Utils::readZippedAs<ProjectData>(ProjectData::X_STREAM(), projectFile);
  ASSERT_NE(saved->getExcludePages(), nullptr);
  EXPECT_EQ(saved->getExcludePages()->getPages(), (std::set<std::int32_t>{2, 3}));
  // The file must equal the project in memory as a whole, so the list was committed to the project
  // and not just added to the written copy.
  EXPECT_EQ(*saved, record());

  typeInto(c->txtCustomPages, "5");
  const std::size_t asked = questions();
  // Cancel keeps the window open, which is why closeAndStop() returns false and the record can
  // still be read afterwards.
  f.dialogs->answers.push_back(ButtonType::CANCEL);
  EXPECT_FALSE(f.closeAndStop());
  ASSERT_EQ(questions(), asked + 1);
  EXPECT_EQ(lastQuestion(), "Save project changes?");
  // The typed page was committed before the question was asked, and cancelling the close does not
  // take it out again.
  EXPECT_TRUE(record().isCustomPage(5));
}

// A 600 x 800 page: the turn of the frames is checked in crop-space points.
TEST_F(PageSettingsWindowTest, RotationTurnsTheLayoutsFramesOnThePage) {
  const auto pdf = f.home() / "Portrait.pdf";
  test::PdfFixtureWriter writer;
  for (int i = 0; i < 2; ++i) {
    test::PdfFixtureWriter::Page page;
    page.mediaBox = test::FixtureBox{0, 0, 600, 800};
    // A minimal content stream that strokes one short line, so that the page is not blank.
    page.content = "0 0 m 1 1 l S";
    writer.addPage(page);
  }
  writer.writeTo(pdf);
  open(pdf);
  // Puts a frame with whole, easily traced numbers into the layout of the first group. The layout
  // is cloned and set back on the group rather than changed in place.
  ASSERT_TRUE(c->editProjectData([](ProjectData& project) {
    auto layout = project.getPageData(1)->clone();
    layout->getFrames()[1] = std::make_shared<data::FrameData>(10, 20, 100, 50, false);
    project.getGroups()[0]->setPageData(layout);
  }));
  c->updateProjectView();
  // Taken after the frame has been placed, so that undoing the rotation is compared with this
  // layout and not with the new project's.
  const auto before = snapshot();
  auto frameOfPage1 = [this] {
    const auto& frame = *record().getPageData(1)->getFrames()[1];
    return std::vector<float>{frame.getX(), frame.getY(), frame.getWidth(), frame.getHeight()};
  };

  const int index90 = c->cmbPageRotation->findText(QString::fromUtf8("90°"));
  ASSERT_EQ(index90, 1);
  c->cmbPageRotation->setCurrentIndex(index90);
  // QComboBox emits activated for a user's choice but not for setCurrentIndex, so the test emits
  // it to stand for the choice.
  emit c->cmbPageRotation->activated(index90);
  EXPECT_EQ(record().getPageData(1)->getRotation(), geom::Rotation::R_90);
  // The new x is page height minus y minus frame height, 800 - 20 - 50 = 730; the new y is the old
  // x, 10; width and height change places. Whole numbers of this size are exact as floats, so
  // plain equality works.
  EXPECT_EQ(frameOfPage1(), (std::vector<float>{730, 10, 50, 100}));
  EXPECT_EQ(c->getPageSize().width(), 800);
  EXPECT_EQ(c->getPageSize().height(), 600);
  EXPECT_TRUE(c->tggPageRotation->actions()[1]->isChecked());
  expectOneUndoStep(*before);

  // Back to 0° from the context menu's Page Rotation items.
  c->tggPageRotation->actions()[0]->trigger();
  EXPECT_EQ(record().getPageData(1)->getRotation(), geom::Rotation::R_0);
  EXPECT_EQ(frameOfPage1(), (std::vector<float>{10, 20, 100, 50}));
  EXPECT_EQ(record(), *before);

  // The rotation the page has changes nothing.
  c->tggPageRotation->actions()[0]->trigger();
  emit c->cmbPageRotation->activated(0);
  EXPECT_EQ(record(), *before);
}

// An excluded page can be neither turned, made custom, moved to another group nor framed; a
// custom page keeps its own layout and so cannot move to another group. The page-side label is
// shown only in front/back mode.
TEST_F(PageSettingsWindowTest, PagePaneControlsFollowExcludedCustomAndFrontBack) {
  openTextPages();
  QWidget* root = c->getRoot();
  auto* rotation = c->cmbPageRotation;
  // Controls that SettingsController does not expose are found by object name. findChild returns
  // null for an unknown name, so all of them are asserted before use.
  auto* custom = root->findChild<QCheckBox*>("chbCustomPage");
  auto* excluded = root->findChild<QCheckBox*>("chbExcludedPage");
  auto* groupRow = root->findChild<QWidget*>("hbxPageGroup");
  auto* frames = root->findChild<QWidget*>("tpnFrames");
  auto* pageSide = root->findChild<QWidget*>("lblPageSide");
  auto* rotationMenu = root->findChild<QMenu*>("mnuPageRotation");
  auto* groupMenu = root->findChild<QMenu*>("mnuPageGroup");
  auto* customItem = root->findChild<QAction*>("mniPageCustom");
  ASSERT_TRUE(custom && excluded && groupRow && frames && pageSide && rotationMenu && groupMenu && customItem);
  // Checks each permission on the control in the pane and, where there is one, on its menu
  // counterpart, since both must agree. A submenu is enabled or disabled through its menuAction().
  // The last argument names the page state in a failure message.
  const auto expect = [&](bool rotatable, bool customisable, bool regroupable, bool framed, const char* where) {
    EXPECT_EQ(rotation->isEnabled(), rotatable) << where;
    EXPECT_EQ(rotationMenu->menuAction()->isEnabled(), rotatable) << where;
    EXPECT_EQ(custom->isEnabled(), customisable) << where;
    EXPECT_EQ(customItem->isEnabled(), customisable) << where;
    EXPECT_EQ(groupRow->isEnabled(), regroupable) << where;
    EXPECT_EQ(groupMenu->menuAction()->isEnabled(), regroupable) << where;
    EXPECT_EQ(frames->isEnabled(), framed) << where;
  };
  expect(true, true, true, true, "an ordinary page");
  // isHidden() tells whether the label itself was hidden. isVisible() would also be false when
  // merely a parent is not shown.
  EXPECT_FALSE(pageSide->isHidden());

  typeInto(c->txtExcludedPages, "2");
  QTest::keyClick(c->txtExcludedPages, Qt::Key_Return);
  // The page was excluded while another page was current, so the controls have to be worked out
  // again on each page change.
  c->setPageNumber(2);
  expect(false, false, false, false, "an excluded page");
  c->setPageNumber(3);
  expect(true, true, true, true, "the next, ordinary page");

  // The check box acts on the current page, 3. Of the four permissions a custom page loses just
  // the move to another group; it can still be turned, framed and made ordinary again.
  custom->click();
  ASSERT_TRUE(record().isCustomPage(3));
  expect(true, true, false, true, "a custom page");
  c->onUndo();
  expect(true, true, true, true, "the custom page undone");

  f.dialogs->answers.push_back(ButtonType::YES);
  c->chbFrontBackPages->click();
  ASSERT_FALSE(record().isFrontBackPages());
  EXPECT_TRUE(pageSide->isHidden());
  // The undo has to restore the label too, not just the project's setting.
  c->onUndo();
  EXPECT_FALSE(pageSide->isHidden());
}

}  // namespace
}  // namespace folivex::uitest
