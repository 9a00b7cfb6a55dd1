/*
 * Follows the list of recent projects and the view stored for each of them while projects are
 * opened and saved. The fixture sets the project file and data in an AppData and calls
 * updateAppData, which reorders the list in the configuration and connects the current view with
 * the stored entry. The current settings and the entry of the open project are one shared object,
 * so later page moves reach the configuration without another call. The flag passed as true makes
 * the current view win over a stored one.
 */
#include <gtest/gtest.h>

#include <string>

#include "tool/logic/RecentProjects.h"

namespace folivex::tool {
namespace {

using data::ProjectData;
using zef::lang::Decimal;

std::string file(int n) { return "/projects/p" + std::to_string(n) + ".crp"; }

std::shared_ptr<ProjectSettings> view(int page, int zoom) {
  return ProjectSettings::builder().pageNumber(page).zoomPercentage(Decimal(zoom, 0)).build();
}

class RecentProjectsTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so each starts with an empty list and no stored
  // views.
  RecentProjectsTest() { appData.setAppConfig(std::make_shared<AppConfig>()); }

  // What opening project n (of pages pages) records, as the window does it.
  void open(int n, int pages = 100) {
    appData.setProjectFile(std::filesystem::path(file(n)));
    appData.setProjectData(ProjectData::builder().pagesCount(pages).build());
    RecentProjects::updateAppData(appData, false);
  }
  AppConfig& config() { return *appData.getAppConfig(); }

  AppData appData;
};

TEST_F(RecentProjectsTest, NewProjectGetsDefaultViewAndIsNotListed) {
  appData.setProjectSettings(view(7, 150));
  appData.setProjectData(ProjectData::builder().pagesCount(9).build());
  // No project file is set here, so there is no path to list. The view at page 7 is dropped for
  // the defaults and not carried into the new project.
  RecentProjects::updateAppData(appData, false);
  EXPECT_EQ(*appData.getProjectSettings(), ProjectSettings());
  EXPECT_TRUE(config().getRecentProjects().empty());
  EXPECT_TRUE(config().getProjectsSettings().empty());
}

TEST_F(RecentProjectsTest, MostRecentFirstWithoutDuplicates) {
  // Opening 2 again moves it from second place to the front: 2,1 becomes 3,2,1 and then 2,3,1.
  for (int n : {1, 2, 3, 2}) open(n);
  EXPECT_EQ(config().getRecentProjects(), (AppConfig::RecentProjects{file(2), file(3), file(1)}));
  EXPECT_EQ(config().getProjectsSettings().size(), 3u);
}

TEST_F(RecentProjectsTest, EleventhProjectDropsTheOldestAndItsView) {
  for (int n = 1; n <= 11; ++n) open(n);
  ASSERT_EQ(config().getRecentProjects().size(), RecentProjects::RECENT_PROJECTS_SIZE);
  EXPECT_EQ(config().getRecentProjects().front(), file(11));
  // Eleven opens against a limit of ten push out project 1 and leave 2 as the oldest. The stored
  // view has to go with the list entry, or the settings map would grow without bound.
  EXPECT_EQ(config().getRecentProjects().back(), file(2));
  EXPECT_FALSE(config().getProjectsSettings().contains(file(1)));
  EXPECT_EQ(config().getProjectsSettings().size(), 10u);
}

TEST_F(RecentProjectsTest, OpenProjectsEntryIsTheLiveViewAndReopeningRestoresIt) {
  open(1);
  appData.getProjectSettings()->setPageNumber(12);  // the page view moves on
  EXPECT_EQ(config().getProjectsSettings().at(file(1))->getPageNumber(), 12);
  open(2);
  // A project without an entry starts with the view that was showing, as a copy of its own.
  EXPECT_EQ(appData.getProjectSettings()->getPageNumber(), 12);
  // Compares pointers: if project 2 shared the object of project 1, setting page 30 below would
  // also overwrite the page remembered for project 1.
  EXPECT_NE(appData.getProjectSettings(), config().getProjectsSettings().at(file(1)));
  appData.getProjectSettings()->setPageNumber(30);
  open(1);
  EXPECT_EQ(appData.getProjectSettings()->getPageNumber(), 12);
  EXPECT_EQ(appData.getProjectSettings(), config().getProjectsSettings().at(file(1)));
}

TEST_F(RecentProjectsTest, SaveAsReplacesTheStoredView) {
  config().getProjectsSettings()[file(5)] = view(3, 80);
  open(1);
  appData.setProjectSettings(view(9, 200));
  appData.setProjectFile(std::filesystem::path(file(5)));
  // With true, the view at page 9 replaces the entry already stored for file 5 (page 3) and
  // becomes the shared object for that path.
  RecentProjects::updateAppData(appData, true);
  EXPECT_EQ(*config().getProjectsSettings().at(file(5)), *view(9, 200));
  EXPECT_EQ(appData.getProjectSettings(), config().getProjectsSettings().at(file(5)));
  // A plain save keeps what is stored.
  appData.setProjectSettings(view(4, 50));
  RecentProjects::updateAppData(appData, false);
  // With false the stored entry wins, so the view at page 4 set just before is discarded.
  EXPECT_EQ(*appData.getProjectSettings(), *view(9, 200));
}

struct ClampCase {
  int page;
  int pages;
  int expected;
};

class ClampPageNumberTest : public RecentProjectsTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(ClampPageNumberTest, ViewNamesAPageOfTheProject) {
  const ClampCase& c = GetParam();
  open(1);
  appData.getProjectSettings()->setPageNumber(c.page);
  open(2, c.pages);  // inherits the view of project 1
  EXPECT_EQ(appData.getProjectSettings()->getPageNumber(), c.expected);
  // Clamping must touch only the copy made for project 2. With page 50 and 10 pages, project 2
  // shows page 10 while project 1 still remembers 50.
  EXPECT_EQ(config().getProjectsSettings().at(file(1))->getPageNumber(), c.page);
}

INSTANTIATE_TEST_SUITE_P(Pages, ClampPageNumberTest,
                         ::testing::Values(ClampCase{50, 10, 10}, ClampCase{10, 10, 10}, ClampCase{3, 10, 3},
                                           ClampCase{0, 10, 1}, ClampCase{-4, 10, 1}, ClampCase{7, 1, 1}));

TEST_F(RecentProjectsTest, StoredViewBeyondAShorterProjectIsClamped) {
  config().getProjectsSettings()[file(3)] = view(40, 100);
  open(3, 25);
  EXPECT_EQ(appData.getProjectSettings()->getPageNumber(), 25);
}

TEST_F(RecentProjectsTest, MissingStoredViewIsMadeAgain) {
  // The key exists but holds a null pointer, so finding the key is not enough; the entry has to be
  // filled again and shared with the current view.
  config().getProjectsSettings()[file(3)] = nullptr;  // a hand-made configuration file
  open(3);
  ASSERT_TRUE(appData.getProjectSettings());
  EXPECT_EQ(config().getProjectsSettings().at(file(3)), appData.getProjectSettings());
}

}  // namespace
}  // namespace folivex::tool
