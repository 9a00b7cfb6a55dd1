// The group commands and the page's group chooser in the window, on a new 12-page project: what
// each Yes, No and Cancel leaves in the project record, and that each change is one undo step.
#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "support/UiTestDocument.h"
#include "tool/AppController.h"
#include "ui/support/AppFixture.h"
#include "ui/support/ModalDialogDriver.h"
#include "ui/support/NewProjectWindow.h"

namespace folivex::uitest {
namespace {

using data::ProjectData;
using zef::ButtonType;

class GroupsController : public tool::AppController {
 public:
  using AppController::AppController;
  using AppController::cmbPageGroup;
  using AppController::mniDeleteGroup;
  using AppController::mniEditGroup;
  using AppController::mniRedo;
  using AppController::mniUndo;
  using AppController::mnuPageGroup;
  using AppController::tbvGroups;
  using AppController::tggPageGroup;
};

class GroupsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto pdf = f.home() / "Book.pdf";
    test::UiTestDocument::writeTextPages(pdf, 12);
    c = &startWithNewProject<GroupsController>(f, pdf);
    ASSERT_TRUE(c->isOpened());
  }

  const ProjectData& record() const { return *c->getProjectData(); }
  std::shared_ptr<ProjectData> snapshot() const { return c->getProjectData()->clone(); }
  std::string pagesOf(std::size_t group) const { return record().getGroups().at(group)->getPages(); }

  // Runs command with the group dialog answered by name and pages, then the question by answer.
  void runDialog(void (tool::AppController::*command)(), const QString& name, const QString& pages,
                 std::optional<ButtonType> answer) {
    bool shown = false;
    ModalDialogDriver::whenOpen([&](ModalDialogDriver& dialog) {
      shown = true;
      dialog.get<QLineEdit>("txtGroupName")->setText(name);
      dialog.get<QLineEdit>("txtPagesRange")->setText(pages);
      dialog.click("btnOk");
    });
    f.dialogs->answers.push_back(answer);
    (c->*command)();
    EXPECT_TRUE(shown);
  }

  // One undo gives back before, one redo after; both refresh the table.
  void expectOneUndoStep(const ProjectData& before, const ProjectData& after) {
    ASSERT_TRUE(c->mniUndo->isEnabled());
    c->onUndo();
    EXPECT_EQ(record(), before);
    EXPECT_EQ(c->tbvGroups->rowCount(), static_cast<int>(before.getGroups().size()));
    c->onRedo();
    EXPECT_EQ(record(), after);
    EXPECT_EQ(c->tbvGroups->rowCount(), static_cast<int>(after.getGroups().size()));
  }

  std::string lastQuestion() const { return f.dialogs->alerts.empty() ? "" : f.dialogs->alerts.back().text; }

  AppFixture f;
  GroupsController* c = nullptr;
};

TEST_F(GroupsWindowTest, AddEditAndDeleteOnYesAreEachOneUndoStep) {
  const auto initial = snapshot();
  runDialog(&tool::AppController::onAddGroup, "Intro", "1-2", ButtonType::YES);
  EXPECT_EQ(lastQuestion(), "Create group 'Intro' with 2 page(s) been assigned?");
  ASSERT_EQ(record().getGroups().size(), 2u);
  EXPECT_EQ(record().getGroups()[1]->getName(), std::optional<std::string>("Intro"));
  EXPECT_EQ(pagesOf(1), "1-2");
  EXPECT_EQ(pagesOf(0), "3-12");
  // Copies of the general group's layouts.
  EXPECT_EQ(*record().getGroups()[1]->getPageData(), *record().getGroups()[0]->getPageData());
  EXPECT_EQ(record().getPageGroup(2), "Intro");
  EXPECT_EQ(c->tbvGroups->item(1, 0)->text(), "Intro");
  EXPECT_EQ(c->tbvGroups->item(1, 1)->text(), "1-2");
  EXPECT_EQ(c->getSelectedGroupRow(), 1);
  const auto added = snapshot();
  expectOneUndoStep(*initial, *added);
  c->onUndo();
  EXPECT_FALSE(c->mniUndo->isEnabled());  // the first change: nothing older to undo
  // The kept selection falls back to the general group, which cannot be edited or deleted.
  EXPECT_EQ(c->getSelectedGroupRow(), 0);
  EXPECT_FALSE(c->mniEditGroup->isEnabled());
  EXPECT_FALSE(c->mniDeleteGroup->isEnabled());
  c->onRedo();

  c->tbvGroups->selectRow(1);
  runDialog(&tool::AppController::onEditGroup, "Intro", "2-4", ButtonType::YES);
  EXPECT_EQ(lastQuestion(), "Update group 'Intro' with 2 page(s) been assigned and 1 unassigned?");
  EXPECT_EQ(pagesOf(1), "2-4");
  EXPECT_EQ(pagesOf(0), "1,5-12");
  EXPECT_EQ(record().getPageGroup(1), "< GENERAL >");
  EXPECT_EQ(c->getSelectedGroupRow(), 1);
  const auto edited = snapshot();
  expectOneUndoStep(*added, *edited);

  // A new name alone asks nothing.
  const std::size_t questions = f.dialogs->alerts.size();
  c->tbvGroups->selectRow(1);
  bool shown = false;
  ModalDialogDriver::whenOpen([&](ModalDialogDriver& dialog) {
    shown = true;
    dialog.get<QLineEdit>("txtGroupName")->setText("Opening");
    dialog.click("btnOk");
  });
  c->onEditGroup();
  ASSERT_TRUE(shown);
  EXPECT_EQ(f.dialogs->alerts.size(), questions);
  EXPECT_EQ(record().getGroups()[1]->getName(), std::optional<std::string>("Opening"));
  EXPECT_EQ(pagesOf(1), "2-4");
  const auto renamed = snapshot();
  expectOneUndoStep(*edited, *renamed);

  c->tbvGroups->selectRow(1);
  f.dialogs->answers.push_back(ButtonType::YES);
  c->onDeleteGroup();
  EXPECT_EQ(lastQuestion(), "Delete group 'Opening' with 3 page(s) been unassigned?");
  ASSERT_EQ(record().getGroups().size(), 1u);
  EXPECT_EQ(pagesOf(0), "1-12");
  EXPECT_EQ(c->tbvGroups->rowCount(), 1);
  EXPECT_EQ(c->getSelectedGroupRow(), 0);
  expectOneUndoStep(*renamed, *snapshot());
}

// The refill after a change of project keeps the selected row only while the new table has it
// or the row before it; otherwise nothing is selected, and Edit and Delete stay disabled.
TEST_F(GroupsWindowTest, OpeningAProjectWithFewerGroupsKeepsTheRowOnlyWhileItFits) {
  runDialog(&tool::AppController::onAddGroup, "A", "1", ButtonType::YES);
  const auto twoGroups = f.home() / "two.crp";
  f.fileChooser->answers.push_back(QString::fromStdString(twoGroups.string()));
  ASSERT_TRUE(c->saveProject());
  // Two groups without pages: no question.
  const auto addTwoEmptyGroups = [this] {
    for (const QString& name : {QStringLiteral("B"), QStringLiteral("C")}) {
      ModalDialogDriver::whenOpen([&](ModalDialogDriver& dialog) {
        dialog.get<QLineEdit>("txtGroupName")->setText(name);
        dialog.click("btnOk");
      });
      c->onAddGroup();
    }
  };
  addTwoEmptyGroups();
  ASSERT_EQ(c->tbvGroups->rowCount(), 4);

  struct Case {
    int selected;
    int kept;
  };
  for (const Case k : {Case{3, -1}, Case{2, 1}, Case{1, 1}}) {
    SCOPED_TRACE(k.selected);
    c->tbvGroups->selectRow(k.selected);
    f.dialogs->answers.push_back(ButtonType::NO);  // the four groups are not saved
    c->openProject(twoGroups);
    ASSERT_EQ(c->tbvGroups->rowCount(), 2);
    EXPECT_EQ(c->getSelectedGroupRow(), k.kept);
    EXPECT_EQ(c->mniEditGroup->isEnabled(), k.kept >= 1);
    EXPECT_EQ(c->mniDeleteGroup->isEnabled(), k.kept >= 1);
    addTwoEmptyGroups();  // four again for the next case
    ASSERT_EQ(c->tbvGroups->rowCount(), 4);
  }
}

// The page chooser on page 3 (of the general group), with a group "Q&A" of pages 5-6 whose layout
// differs from the general group's.
class PageGroupChooserTest : public GroupsWindowTest {
 protected:
  void SetUp() override {
    GroupsWindowTest::SetUp();
    runDialog(&tool::AppController::onAddGroup, "Q&A", "5-6", ButtonType::YES);
    ASSERT_EQ(record().getGroups().size(), 2u);
    ASSERT_TRUE(c->editProjectData([](ProjectData& project) {
      auto layout = project.getGroups()[1]->getPageData()->clone();
      layout->getFrames().pop_back();
      project.getGroups()[1]->setPageData(layout);
    }));
    c->updateProjectView();
    c->setPageNumber(3);
    generalLayout = record().getPageData(3)->clone();
    groupLayout = record().getGroupData("Q&A")->getPageData()->clone();
    ASSERT_NE(*generalLayout, *groupLayout);
  }

  QAction* groupItem(const QString& name) const {
    for (QAction* item : c->tggPageGroup->actions()) {
      if (item->data().toString() == name || (!item->data().isValid() && item->text() == name)) return item;
    }
    return nullptr;
  }

  void chooseInComboBox(const QString& name) {
    const int index = c->cmbPageGroup->findText(name);
    ASSERT_GE(index, 0) << name.toStdString();
    c->cmbPageGroup->setCurrentIndex(index);
    emit c->cmbPageGroup->activated(index);
  }

  std::shared_ptr<data::PageData> generalLayout;
  std::shared_ptr<data::PageData> groupLayout;
};

TEST_F(PageGroupChooserTest, SubmenuItemsCarryTheExactNameAndShowItLiterally) {
  const QList<QAction*> items = c->tggPageGroup->actions();
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0]->text(), "< GENERAL >");
  EXPECT_EQ(items[1]->data().toString(), "Q&A");
  EXPECT_EQ(items[1]->text(), "Q&&A");  // a menu shows "&&" as one "&", not as a mnemonic
  EXPECT_TRUE(c->mnuPageGroup->actions().contains(items[1]));
  EXPECT_TRUE(items[0]->isChecked());

  c->setPageNumber(5);
  EXPECT_TRUE(groupItem("Q&A")->isChecked());
  EXPECT_EQ(c->cmbPageGroup->currentText(), "Q&A");

  // A refill (any refresh of the project) rebuilds them the same way.
  c->updateProjectView();
  ASSERT_EQ(c->tggPageGroup->actions().size(), 2);
  EXPECT_EQ(c->tggPageGroup->actions()[1]->text(), "Q&&A");
  EXPECT_TRUE(groupItem("Q&A")->isChecked());
}

TEST_F(PageGroupChooserTest, CancelRestoresTheChooserAndChangesNothing) {
  const auto before = snapshot();
  f.dialogs->answers.push_back(ButtonType::CANCEL);
  chooseInComboBox("Q&A");
  EXPECT_EQ(lastQuestion(), "Update page data of group 'Q&A'?");
  EXPECT_EQ(f.dialogs->alerts.back().buttons,
            (std::vector<ButtonType>{ButtonType::YES, ButtonType::NO, ButtonType::CANCEL}));
  EXPECT_EQ(record(), *before);
  EXPECT_EQ(c->cmbPageGroup->currentText(), "< GENERAL >");

  f.dialogs->answers.push_back(ButtonType::CANCEL);
  groupItem("Q&A")->trigger();
  EXPECT_EQ(record(), *before);
  EXPECT_TRUE(groupItem("< GENERAL >")->isChecked());
  EXPECT_FALSE(groupItem("Q&A")->isChecked());

  // The page's own group asks nothing.
  const std::size_t questions = f.dialogs->alerts.size();
  chooseInComboBox("< GENERAL >");
  groupItem("< GENERAL >")->trigger();
  EXPECT_EQ(f.dialogs->alerts.size(), questions);
  EXPECT_EQ(record(), *before);
}

TEST_F(PageGroupChooserTest, NoMovesThePageIntoTheGroupsLayout) {
  for (const bool viaMenu : {false, true}) {
    SCOPED_TRACE(viaMenu ? "submenu" : "combo box");
    const auto before = snapshot();
    f.dialogs->answers.push_back(ButtonType::NO);
    if (viaMenu) {
      groupItem("Q&A")->trigger();
    } else {
      chooseInComboBox("Q&A");
    }
    EXPECT_EQ(record().getPageGroup(3), "Q&A");
    EXPECT_EQ(pagesOf(1), "3,5-6");
    EXPECT_EQ(*record().getPageData(3), *groupLayout);
    EXPECT_EQ(*record().getGroupData("Q&A")->getPageData(), *groupLayout);
    EXPECT_EQ(c->cmbPageGroup->currentText(), "Q&A");
    EXPECT_TRUE(groupItem("Q&A")->isChecked());
    expectOneUndoStep(*before, *snapshot());
    c->onUndo();
    EXPECT_EQ(record().getPageGroup(3), "< GENERAL >");
    EXPECT_EQ(c->cmbPageGroup->currentText(), "< GENERAL >");
  }
}

TEST_F(PageGroupChooserTest, YesCopiesThePagesLayoutIntoTheGroup) {
  for (const bool viaMenu : {false, true}) {
    SCOPED_TRACE(viaMenu ? "submenu" : "combo box");
    const auto before = snapshot();
    f.dialogs->answers.push_back(ButtonType::YES);
    if (viaMenu) {
      groupItem("Q&A")->trigger();
    } else {
      chooseInComboBox("Q&A");
    }
    EXPECT_EQ(record().getPageGroup(3), "Q&A");
    // Page 3 is odd: the group's front layout becomes a copy of the one page 3 had.
    EXPECT_EQ(*record().getGroupData("Q&A")->getPageData(), *generalLayout);
    EXPECT_EQ(*record().getPageData(5), *generalLayout);
    EXPECT_EQ(*record().getGroupData("< GENERAL >")->getPageData(), *generalLayout);
    expectOneUndoStep(*before, *snapshot());
    c->onUndo();
    EXPECT_EQ(*record().getGroupData("Q&A")->getPageData(), *groupLayout);
  }
}

}  // namespace
}  // namespace folivex::uitest
