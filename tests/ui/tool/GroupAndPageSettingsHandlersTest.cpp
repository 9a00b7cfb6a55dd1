/*
 * Drives the window's group and page controls on an in-memory project record, and checks that a
 * declined question or a failing edit leaves both the record and the control as they were. Each
 * test starts a fixture, puts a record in place through the controller subclass and copies it for
 * comparison. Answers to the questions are queued before a control is operated, and the questions
 * and errors shown are read back from the alerts list afterwards.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <functional>

#include "support/NewProjectRecord.h"
#include "tool/AppController.h"
#include "tool/ProjectSettings.h"
#include "ui/support/AppFixture.h"
#include "ui/support/ModalDialogDriver.h"

namespace folivex::uitest {
namespace {

// A window with a 12-page project record in place, as opening one leaves it.
class HandlersAppController : public tool::AppController {
 public:
  using AppController::AppController;
  void openRecord(std::shared_ptr<data::ProjectData> record) {
    getAppData().setProjectData(std::move(record));
    getAppData().setProjectSettings(std::make_shared<tool::ProjectSettings>());
    getProjectSettings()->setPageNumber(1);
    opened.set(true);
    // Comes last because it fills the controls from the record set above; the tests read the table
    // and check boxes straight after this call.
    updateProjectView();
  }
};

TEST(GroupAndPageSettingsHandlersTest, DeclinedQuestionsChangeNothingAndRestoreTheControls) {
  AppFixture f;
  auto& c = f.start<HandlersAppController>();
  c.openRecord(test::newProjectRecord(12));
  // Copied by value: a second pointer to the same record would only compare it with itself.
  const data::ProjectData before = *c.getProjectData();
  auto* groups = c.getRoot()->findChild<QTableWidget*>("tbvGroups");
  ASSERT_EQ(groups->rowCount(), 1);
  EXPECT_EQ(groups->item(0, 1)->text(), "1-12");

  // Registered before onAddGroup(), because the modal dialog holds that call until it is closed.
  ModalDialogDriver::whenOpen([](ModalDialogDriver& dialog) {
    dialog.get<QLineEdit>("txtGroupName")->setText("Intro");
    dialog.get<QLineEdit>("txtPagesRange")->setText("1-2");
    dialog.click("btnOk");
  });
  f.dialogs->answers.push_back(zef::ButtonType::NO);
  c.onAddGroup();
  ASSERT_EQ(f.dialogs->alerts.size(), 1u);
  EXPECT_EQ(f.dialogs->alerts[0].text, "Create group 'Intro' with 2 page(s) been assigned?");

  auto* frontBack = c.getRoot()->findChild<QCheckBox*>("chbFrontBackPages");
  ASSERT_TRUE(frontBack->isChecked());
  f.dialogs->answers.push_back(zef::ButtonType::NO);
  // The click flips the box before the question is answered, so NO has to set it back to checked.
  frontBack->click();
  ASSERT_EQ(f.dialogs->alerts.size(), 2u);
  EXPECT_EQ(f.dialogs->alerts[1].text,
            "Switching OFF 'Front/Back pages' will discard separate sets of front/back pages settings. Proceed anyway?");
  EXPECT_TRUE(frontBack->isChecked());

  // A refresh sets the box without asking.
  c.updateFrontBackPages();
  EXPECT_EQ(f.dialogs->alerts.size(), 2u);
  // One comparison covers both declined questions, the new group and the front/back switch.
  EXPECT_EQ(*c.getProjectData(), before);
  EXPECT_EQ(groups->rowCount(), 1);
}

// A toggle whose edit fails (a record without the values it needs) shows the error and then
// the project's own state again, not the click's.
TEST(GroupAndPageSettingsHandlersTest, AFailingToggleShowsTheProjectsStateAgain) {
  // The check box's object name, and a change made before the record is opened so that the box
  // starts unchecked and switching it on fails.
  struct Case {
    const char* box;
    std::function<void(data::ProjectData&)> spoil;
  };
  const Case cases[] = {
      {"chbUniformAutoFrameBounds",
       [](data::ProjectData& record) {
         record.offUniformAutoFrameBounds();
         record.getGroups()[0]->getPageData()->getFrames().clear();
       }},
      {"chbFrontBackPages",
       [](data::ProjectData& record) {
         record.offUniformAutoFrameBounds();
         record.updateFrontBackPages(false);
         record.setAutoFrameBounds(nullptr);
       }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.box);
    AppFixture f;
    auto& c = f.start<HandlersAppController>();
    auto record = test::newProjectRecord(12);
    test.spoil(*record);
    c.openRecord(record);
    const data::ProjectData before = *c.getProjectData();
    auto* box = c.getRoot()->findChild<QCheckBox*>(test.box);
    ASSERT_FALSE(box->isChecked());
    // YES lets the edit start and fail; OK then closes the error, which makes two alerts.
    f.dialogs->answers.push_back(zef::ButtonType::YES);
    f.dialogs->answers.push_back(zef::ButtonType::OK);
    box->click();
    ASSERT_EQ(f.dialogs->alerts.size(), 2u);
    EXPECT_EQ(f.dialogs->alerts[1].type, zef::AlertType::ERROR);
    EXPECT_EQ(*c.getProjectData(), before);
    EXPECT_FALSE(box->isChecked());
  }
}

TEST(GroupAndPageSettingsHandlersTest, AFailingRegroupShowsThePagesGroupAgain) {
  AppFixture f;
  auto& c = f.start<HandlersAppController>();
  auto record = test::newProjectRecord(12);
  // A group without its pages range: moving a page into it fails.
  auto broken = record->getGroups()[0]->clone();
  // Renamed so that the clone is told apart from the first group, whose name it would otherwise
  // share.
  broken->setName(std::string("Broken"));
  broken->setPagesRange(nullptr);
  record->getGroups().push_back(broken);
  c.openRecord(record);
  const data::ProjectData before = *c.getProjectData();
  auto* chooser = c.getRoot()->findChild<QComboBox*>("cmbPageGroup");
  ASSERT_EQ(chooser->count(), 2);
  ASSERT_EQ(chooser->currentIndex(), 0);
  // NO is not a refusal here: it moves the page while the group keeps its own layout, so the edit
  // runs and fails on the missing range.
  f.dialogs->answers.push_back(zef::ButtonType::NO);
  f.dialogs->answers.push_back(zef::ButtonType::OK);
  chooser->setCurrentIndex(1);
  // Qt emits activated only for a user's choice, not for setCurrentIndex(), so the test emits it
  // itself.
  emit chooser->activated(1);
  ASSERT_EQ(f.dialogs->alerts.size(), 2u);
  EXPECT_EQ(f.dialogs->alerts[1].type, zef::AlertType::ERROR);
  EXPECT_EQ(*c.getProjectData(), before);
  EXPECT_EQ(chooser->currentIndex(), 0);
}

}  // namespace
}  // namespace folivex::uitest
