/*
 * Drives the main window's close path through a fixture whose dialogs take their answers from a
 * queue, so a test pushes an answer before it asks to close. One case opens a project that differs
 * from the record the change tracking started from, then answers CANCEL and later NO; the other
 * goes through the exit handler with no project open.
 */
#include <gtest/gtest.h>

#include "data/ProjectData.h"
#include "tool/AppController.h"
#include "tool/ProjectSettings.h"
#include "ui/support/AppFixture.h"

namespace folivex::uitest {

using zef::ButtonType;

// A controller with an open project that has unsaved changes.
class ChangedAppController : public tool::AppController {
 public:
  using AppController::AppController;
  void openChanged() {
    getAppData().setProjectData(data::ProjectData::builder().pagesCount(3).build());
    getAppData().setProjectSettings(std::make_shared<tool::ProjectSettings>());
    // Tracking starts from a 4-page record while the open project has 3 pages, so the two differ
    // and closing has to ask.
    dataChanges.start(*data::ProjectData::builder().pagesCount(4).build());
    opened.set(true);
  }
};

TEST(AppCloseTest, CancelAtTheSaveQuestionKeepsTheWindowAndNeverStops) {
  AppFixture f;
  auto& c = f.start<ChangedAppController>();
  c.openChanged();
  f.dialogs->answers.push_back(ButtonType::CANCEL);
  EXPECT_FALSE(f.closeAndStop());
  EXPECT_TRUE(f.window.isVisible());
  EXPECT_FALSE(std::filesystem::exists(f.configFile()));
  ASSERT_EQ(f.dialogs->alerts.size(), 1u);
  EXPECT_EQ(f.dialogs->alerts[0].text, "Save project changes?");
  EXPECT_EQ(f.dialogs->alerts[0].buttons, (std::vector<ButtonType>{ButtonType::YES, ButtonType::NO, ButtonType::CANCEL}));

  // No drops the changes: the window closes and the configuration is written.
  f.dialogs->answers.push_back(ButtonType::NO);
  EXPECT_TRUE(f.closeAndStop());
  EXPECT_TRUE(std::filesystem::exists(f.configFile()));
}

TEST(AppCloseTest, ExitIsTheWindowsCloseRequest) {
  AppFixture f;
  tool::AppController& c = f.start();
  c.onExit();
  EXPECT_FALSE(f.window.isVisible());
  EXPECT_TRUE(f.dialogs->alerts.empty());
}

}  // namespace folivex::uitest
