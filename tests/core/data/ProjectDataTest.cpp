/*
 * Checks how a project assigns layouts to pages and how its mode switches rewrite those layouts. A
 * page uses its custom layout if it has one, and otherwise the front or back layout of the group
 * whose range contains it. Much of the checking compares both values and pointers: equal contents
 * with different pointers prove a copy, equal pointers prove sharing. Failing operations are
 * compared with a clone taken beforehand.
 */
#include <gtest/gtest.h>

#include "data/ProjectData.h"

namespace folivex::data {
namespace {

// The first frame holds the layout's bounds and the second is an ordinary frame 10 further right,
// so layout(2) has its second frame at x = 12. Different arguments make layouts distinguishable.
std::shared_ptr<PageData> layout(float boundsX) {
  auto page = std::make_shared<PageData>();
  page->getFrames().push_back(std::make_shared<FrameData>(boundsX, 0, 500, 700, std::nullopt));
  page->getFrames().push_back(std::make_shared<FrameData>(boundsX + 10, 10, 100, 100, false));
  return page;
}

// A project of `pages` pages: the general group holds them all, group "B" none; front/back on.
class ProjectFixture : public ::testing::Test {
 protected:
  // Front/back mode and uniform bounds are not set here because both are on by default. Each
  // front, back and project-wide frame gets its own numbers, so a mix-up shows in the comparison.
  void SetUp() override {
    project = ProjectData::builder().pagesCount(8).autoFrameBounds(std::make_shared<FrameData>(1, 2, 3, 4, std::nullopt)).build();
    project->getGroups().push_back(std::make_shared<GroupData>(GroupData::GENERAL_GROUP_NAME,
                                                               std::make_shared<PagesRange>(8), layout(1),
                                                               Optional<PageData>::of(layout(2))));
    project->getGroups().push_back(std::make_shared<GroupData>("B", std::make_shared<PagesRange>(), layout(3),
                                                               Optional<PageData>::of(layout(4))));
    project->setBackAutoFrameBounds(Optional<FrameData>::of(std::make_shared<FrameData>(5, 6, 7, 8, std::nullopt)));
  }
  // The reference is valid only while the project keeps this group at the same index.
  GroupData& general() { return *project->getGroups()[0]; }
  GroupData& groupB() { return *project->getGroups()[1]; }

  std::shared_ptr<ProjectData> project;
};

// Odd pages take the front layout and even pages the back one. With the mode off, every page takes
// the front.
TEST_F(ProjectFixture, LayoutOfEachPageUnderFrontBackMode) {
  for (int page = 1; page <= 8; ++page) {
    auto expected = page % 2 ? general().getPageData() : general().getBackPageData()->get();
    EXPECT_EQ(project->getPageData(page), expected) << page;
  }
  project->updateFrontBackPages(false);
  for (int page = 1; page <= 8; ++page) EXPECT_EQ(project->getPageData(page), general().getPageData());
  for (int page : {0, 9, -1}) {
    EXPECT_THROW(project->getPageData(page), std::invalid_argument);
    EXPECT_THROW(project->isCustomPage(page), std::invalid_argument);
  }
}

// Equal contents under different pointers show that the page gets its own layout. Page 2 is even,
// so the source is the back layout.
TEST_F(ProjectFixture, CustomPageIsACopyOfTheLayoutInEffect) {
  project->setCustomPage(2, true);
  auto custom = project->getPageData(2);
  EXPECT_TRUE(project->isCustomPage(2));
  EXPECT_EQ(*custom, *general().getBackPageData()->get());
  EXPECT_NE(custom, general().getBackPageData()->get());
  EXPECT_EQ(custom->getAutoFrameData(), general().getBackPageData()->get()->getAutoFrameData());
  custom->getFrames()[1]->setX(99);
  // Still 2 + 10, so the edit of the custom page did not reach the group's layout.
  EXPECT_EQ(general().getBackPageData()->get()->getFrames()[1]->getX(), 12);
  // Custom pages keep their one layout whatever the mode.
  project->updateFrontBackPages(false);
  EXPECT_EQ(project->getPageData(2), custom);
  project->setCustomPage(2, false);
  EXPECT_EQ(project->getPageData(2), general().getPageData());
  // Removing a custom page that no longer exists must be harmless.
  project->setCustomPage(2, false);
}

// The return value tells whether the mode changed. Turning it off discards the back layouts, so
// turning it on again fills them with copies of the front instead of restoring them.
TEST_F(ProjectFixture, FrontBackModeSwitch) {
  EXPECT_FALSE(project->updateFrontBackPages(true));
  EXPECT_TRUE(project->updateFrontBackPages(false));
  EXPECT_TRUE(general().getBackPageData()->isEmpty());
  EXPECT_TRUE(project->getBackAutoFrameBounds()->isEmpty());
  EXPECT_TRUE(project->updateFrontBackPages(true));
  for (const auto& group : project->getGroups()) {
    EXPECT_EQ(*group->getBackPageData()->get(), *group->getPageData());
    EXPECT_NE(group->getBackPageData()->get(), group->getPageData());
  }
  EXPECT_EQ(*project->getBackAutoFrameBounds()->get(), *project->getAutoFrameBounds());
}

TEST_F(ProjectFixture, PageMovesBetweenGroups) {
  // Page 3 is already in the general group, so nothing moves and the result is false.
  EXPECT_FALSE(project->updatePageGroup(3, GroupData::GENERAL_GROUP_NAME, true));
  auto before = general().getPageData();
  EXPECT_TRUE(project->updatePageGroup(3, "B", true));
  EXPECT_FALSE(general().getPagesRange()->containsPage(3));
  EXPECT_TRUE(groupB().getPagesRange()->containsPage(3));
  EXPECT_EQ(project->getPageGroup(3), "B");
  // Group B takes over the look of the moved page as a copy, so later edits in one group leave the
  // other alone.
  EXPECT_EQ(*groupB().getPageData(), *before);
  EXPECT_NE(groupB().getPageData(), before);
  // An even page under front/back mode brings its back layout along.
  auto backBefore = project->getPageData(4);
  auto frontOfB = groupB().getPageData();
  EXPECT_TRUE(project->updatePageGroup(4, "B", true));
  EXPECT_EQ(*groupB().getBackPageData()->get(), *backBefore);
  // The same pointer as before shows that moving an even page leaves the front layout untouched.
  EXPECT_EQ(groupB().getPageData(), frontOfB);
  EXPECT_THROW(project->updatePageGroup(std::nullopt, "B", false), std::invalid_argument);
}

TEST_F(ProjectFixture, UniformBoundsOnAndOff) {
  // Uniform bounds are on from the start, so switching them on again reports no change.
  EXPECT_FALSE(project->onUniformAutoFrameBounds(1));
  EXPECT_TRUE(project->offUniformAutoFrameBounds());
  EXPECT_FALSE(project->offUniformAutoFrameBounds());
  // Gathers the bounds frames of all layouts to prove below that none is shared with another
  // layout or with the project's front bounds. A shared frame would let an edit of one layout move
  // the bounds of another.
  std::vector<std::shared_ptr<FrameData>> seen;
  for (const auto& group : project->getGroups()) {
    EXPECT_EQ(*group->getPageData()->getFrames()[0], *project->getAutoFrameBounds());
    EXPECT_EQ(*group->getBackPageData()->get()->getFrames()[0], *project->getBackAutoFrameBounds()->get());
    seen.push_back(group->getPageData()->getFrames()[0]);
    seen.push_back(group->getBackPageData()->get()->getFrames()[0]);
  }
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_NE(seen[i], project->getAutoFrameBounds());
    for (std::size_t j = i + 1; j < seen.size(); ++j) EXPECT_NE(seen[i], seen[j]);
  }
  // Taking the bounds of page 2's layout: the front bounds come from the front layout.
  general().getPageData()->getFrames()[0] = std::make_shared<FrameData>(9, 9, 9, 9, std::nullopt);
  EXPECT_TRUE(project->onUniformAutoFrameBounds(2));
  EXPECT_EQ(*project->getAutoFrameBounds(), FrameData(9, 9, 9, 9, std::nullopt));
  // The mode is on by now, so a second call changes nothing.
  EXPECT_FALSE(project->onUniformAutoFrameBounds(2));
}

// Operations that fail must leave the open project exactly as it was.
TEST_F(ProjectFixture, FailedOperationsChangeNothing) {
  // A clone shares the bounds objects with its source, so it is a reliable snapshot only because
  // the steps below replace those objects rather than edit them.
  auto snapshot = project->clone();

  // The target group has to be looked up before the page leaves its old group, or page 3 would end
  // up in none.
  EXPECT_THROW(project->updatePageGroup(3, "no such group", true), NoValuePresentError);
  EXPECT_EQ(*project, *snapshot);
  EXPECT_TRUE(general().getPagesRange()->containsPage(3));

  // Off: the back bounds are missing although a group has a back layout.
  project->setBackAutoFrameBounds(Optional<FrameData>::empty());
  auto withoutBack = project->clone();
  // The front layouts could be filled, so the missing back bounds must be noticed before any
  // layout is written.
  EXPECT_THROW(project->offUniformAutoFrameBounds(), NoValuePresentError);
  EXPECT_EQ(*project, *withoutBack);
  EXPECT_TRUE(project->isUniformAutoFrameBounds());

  // On: the page's layout has no bounds frame.
  ASSERT_TRUE(project->isUniformAutoFrameBounds());
  // Puts the back bounds back so that switching off succeeds and the opposite direction can be
  // tested.
  project->setBackAutoFrameBounds(snapshot->getBackAutoFrameBounds());
  ASSERT_TRUE(project->offUniformAutoFrameBounds());
  // Page 1 is odd and uses this front layout, which now has no first frame to take bounds from.
  general().getPageData()->getFrames().clear();
  auto cleared = project->clone();
  EXPECT_ANY_THROW(project->onUniformAutoFrameBounds(1));
  EXPECT_EQ(*project, *cleared);
  EXPECT_FALSE(project->isUniformAutoFrameBounds());

  // Switching front/back on without project bounds.
  project->updateFrontBackPages(false);
  // Turning the mode on copies the front bounds to the back, and with null there is nothing to
  // copy.
  project->setAutoFrameBounds(nullptr);
  auto off = project->clone();
  EXPECT_ANY_THROW(project->updateFrontBackPages(true));
  EXPECT_EQ(*project, *off);
  EXPECT_FALSE(project->isFrontBackPages());
}

// Export settings and project bounds are shared between clone and source, whereas groups, their
// ranges, custom pages and excluded pages are separate. Editing a shared object in place would
// therefore show in both projects.
TEST_F(ProjectFixture, CloneDepthAndEquality) {
  project->setCustomPage(5, true);
  auto copy = project->clone();
  EXPECT_EQ(*copy, *project);
  EXPECT_EQ(copy->getCropData(), project->getCropData());
  EXPECT_EQ(copy->getAutoFrameBounds(), project->getAutoFrameBounds());
  EXPECT_EQ(copy->getBackAutoFrameBounds(), project->getBackAutoFrameBounds());
  EXPECT_NE(copy->getGroups()[0], project->getGroups()[0]);
  EXPECT_NE(copy->getExcludePages(), project->getExcludePages());
  copy->getGroups()[0]->getPagesRange()->removePage(1);
  copy->getCustomPages().at(5)->getFrames()[1]->setY(77);
  copy->setExcludePage(8, true);
  EXPECT_TRUE(general().getPagesRange()->containsPage(1));
  // The custom page copied layout(1), whose second frame has y = 10, and the clone's change to 77
  // stays in the clone.
  EXPECT_EQ(project->getCustomPages().at(5)->getFrames()[1]->getY(), 10);
  EXPECT_FALSE(project->isExcludePage(8));
  EXPECT_NE(*copy, *project);
}

// Absent is a null pointer and empty is an Optional without a value. Equality has to keep the two
// states apart.
TEST(ProjectDataTest, AbsentBackBoundsDiffersFromEmpty) {
  ProjectData absent;
  ProjectData empty;
  empty.setBackAutoFrameBounds(Optional<FrameData>::empty());
  EXPECT_NE(absent, empty);
  EXPECT_EQ(absent, ProjectData());
  EXPECT_TRUE(absent.isFrontBackPages());
  EXPECT_TRUE(absent.isUniformAutoFrameBounds());
  EXPECT_EQ(absent.getBackAutoFrameBounds(), nullptr);
}

// Every record a builder makes gets its own default export settings and excluded pages.
TEST(ProjectDataTest, BuilderDefaultsAreNewForEveryRecord) {
  auto builder = ProjectData::builder();
  auto first = builder.build();
  auto second = builder.build();
  EXPECT_EQ(*first, *second);
  EXPECT_NE(first->getCropData(), second->getCropData());
  EXPECT_NE(first->getExcludePages(), second->getExcludePages());
  auto given = std::make_shared<CropData>();
  EXPECT_EQ(builder.cropData(given).build()->getCropData(), given);
  // Going through toBuilder hands on the existing excluded pages object instead of creating a new
  // default.
  EXPECT_EQ(first->toBuilder().build()->getExcludePages(), first->getExcludePages());
}

// A project without groups has nothing to look up, and each lookup reports this with the same
// exception type.
TEST(ProjectDataTest, LookupsOfMissingValues) {
  auto project = ProjectData::builder().pagesCount(2).build();
  EXPECT_THROW(project->getGroupData("x"), NoValuePresentError);
  EXPECT_THROW(project->getPageGroup(1), NoValuePresentError);
  project->getGroups().push_back(std::make_shared<GroupData>("G", std::make_shared<PagesRange>(2), layout(0),
                                                             Optional<PageData>::empty()));
  // Page 2 is in the group, but front/back mode is on by default and the group has no back layout
  // for an even page.
  EXPECT_THROW(project->getPageData(2), NoValuePresentError);
  EXPECT_EQ(project->getGroupData("G"), project->getGroups()[0]);
  EXPECT_EQ(project->getGroups()[0]->getPages(), "1-2");
}

}  // namespace
}  // namespace folivex::data
