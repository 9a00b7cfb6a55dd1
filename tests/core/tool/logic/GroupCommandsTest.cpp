/*
 * Runs the group commands on a twelve-page project and reads back which group holds which pages. A
 * new group starts as a template that gets its name and pages before it is added; an edit is made
 * on a clone that is then written back to its row. Pages a group gains are taken from the groups
 * that held them, and pages it gives up go to the general group in row 0. The fixture builds the
 * project anew for each test, so changes do not carry over.
 */
#include "tool/logic/GroupCommands.h"

#include <gtest/gtest.h>

#include "support/LayoutFixture.h"

namespace folivex::tool {
namespace {

using data::GroupData;
using data::Optional;
using data::PageData;
using data::PagesRange;
using data::ProjectData;

using test::layoutAt;

PagesRange pages(const char* text) { return PagesRange::valueOf(text, 12); }

// A 12-page project: the general group with pages 1-4,7-12, group "X" with 5-6.
class GroupCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    project = ProjectData::builder().pagesCount(12).frontBackPages(false).build();
    // The pages of the two groups together cover 1 to 12 without overlap, which the expected
    // ranges below depend on.
    project->getGroups().push_back(std::make_shared<GroupData>(
        GroupData::GENERAL_GROUP_NAME, std::make_shared<PagesRange>(pages("1-4,7-12")), layoutAt(1), Optional<PageData>::empty()));
    project->getGroups().push_back(
        std::make_shared<GroupData>("X", std::make_shared<PagesRange>(pages("5-6")), layoutAt(2), Optional<PageData>::empty()));
  }
  std::string pagesOf(std::size_t row) const { return project->getGroups().at(row)->getPages(); }

  std::shared_ptr<ProjectData> project;
};

// Only row 1 copies group X. Row 0, no selection and row 7, past the end, all take the general
// group as source.
TEST_F(GroupCommandsTest, TemplateCopiesTheSelectedGroupsLayoutsWithoutNameOrPages) {
  for (int row : {-1, 0, 1, 7}) {
    const std::size_t source = row == 1 ? 1 : 0;
    auto group = GroupCommands::newGroupTemplate(*project, row);
    EXPECT_EQ(group->getName(), std::string()) << row;
    EXPECT_TRUE(group->getPagesRange()->getPages().empty()) << row;
    EXPECT_EQ(*group->getPageData(), *project->getGroups()[source]->getPageData()) << row;
    // Equal in value but a different object, so changing the template's layout leaves the source
    // group's layout alone.
    EXPECT_NE(group->getPageData(), project->getGroups()[source]->getPageData()) << row;
  }
  EXPECT_EQ(pagesOf(0), "1-4,7-12");
}

// Row -1 stands for a group not yet in the list, so no name is left out. The general group's name
// can be listed, but its row cannot be edited.
TEST_F(GroupCommandsTest, OtherNamesLeaveOutOnlyTheEditedRow) {
  EXPECT_EQ(GroupCommands::otherGroupNames(*project, -1), (std::set<std::string>{"< GENERAL >", "X"}));
  EXPECT_EQ(GroupCommands::otherGroupNames(*project, 1), (std::set<std::string>{"< GENERAL >"}));
  EXPECT_FALSE(GroupCommands::isEditableRow(*project, -1));
  EXPECT_FALSE(GroupCommands::isEditableRow(*project, 0));
  EXPECT_TRUE(GroupCommands::isEditableRow(*project, 1));
  EXPECT_FALSE(GroupCommands::isEditableRow(*project, 2));
}

// The new group wants 1, 2 and 6: the general group gives up 1 and 2 and keeps 3-4,7-12, while X
// gives up 6 and keeps 5.
TEST_F(GroupCommandsTest, AddTakesItsPagesFromWhateverGroupsHeldThem) {
  auto intro = GroupCommands::newGroupTemplate(*project, 1);
  intro->setName(std::string("Intro"));
  intro->setPagesRange(std::make_shared<PagesRange>(pages("1-2,6")));
  GroupCommands::addGroup(*project, *intro);
  ASSERT_EQ(project->getGroups().size(), 3u);
  EXPECT_EQ(project->getGroups()[2]->getName(), std::string("Intro"));
  EXPECT_EQ(pagesOf(2), "1-2,6");
  EXPECT_EQ(pagesOf(0), "3-4,7-12");
  EXPECT_EQ(pagesOf(1), "5");
  // The pages take the new group's layout (the template's); theirs stay with their groups.
  EXPECT_EQ(*project->getPageData(1), *project->getGroups()[1]->getPageData());
  // Pointers are compared: page 1 resolves to the layout object of the group now holding it.
  EXPECT_EQ(project->getPageData(1), project->getGroups()[2]->getPageData());
}

TEST_F(GroupCommandsTest, AddWithoutPagesAppendsAnEmptyGroup) {
  auto empty = GroupCommands::newGroupTemplate(*project, -1);
  empty->setName(std::string("Later"));
  GroupCommands::addGroup(*project, *empty);
  EXPECT_EQ(pagesOf(2), "");
  EXPECT_EQ(pagesOf(0), "1-4,7-12");
}

// The counts are those of pages gained and lost by X on going from `before` to `after`.
struct EditCase {
  const char* label;
  const char* before;  // X's pages
  const char* after;
  std::size_t added;
  std::size_t removed;
  const char* general;  // the general group's pages afterwards
};

void PrintTo(const EditCase& c, std::ostream* out) { *out << c.label; }

// The fixture already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in Test a second time.
class GroupEditTest : public GroupCommandsTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(GroupEditTest, CountsAndMovesThePages) {
  const EditCase& c = GetParam();
  project->getGroups()[1]->setPagesRange(std::make_shared<PagesRange>(pages(c.before)));
  // Starts the general group with all pages and then takes X's pages out, so that no page is in
  // two groups before the edit.
  project->getGroups()[0]->setPagesRange(std::make_shared<PagesRange>(pages("1-12")));
  const PagesRange before = pages(c.before);
  for (int page : before.getPages()) project->getGroups()[0]->getPagesRange()->removePage(page);

  auto edited = project->getGroups()[1]->clone();
  edited->setName(std::string("Y"));
  edited->setPagesRange(std::make_shared<PagesRange>(pages(c.after)));
  const auto changes = GroupCommands::pageChanges(pages(c.before), pages(c.after));
  EXPECT_EQ(changes.added.size(), c.added);
  EXPECT_EQ(changes.removed.size(), c.removed);
  EXPECT_EQ(changes.empty(), c.added + c.removed == 0);

  GroupCommands::updateGroup(*project, 1, *edited);
  EXPECT_EQ(project->getGroups()[1]->getName(), std::string("Y"));
  EXPECT_EQ(pagesOf(1), pages(c.after).toString());
  EXPECT_EQ(pagesOf(0), c.general);
  // The project must not hold the caller's clone itself, so later changes to the clone cannot
  // reach the project.
  EXPECT_NE(project->getGroups()[1], edited);
}

// In "Grow", going from 1-2 to 2-4 gains 3 and 4 and loses 1: the general group drops from 3-12 to
// 5-12 and gets 1 back.
INSTANTIATE_TEST_SUITE_P(
    Edits, GroupEditTest,
    ::testing::Values(EditCase{"Grow", "1-2", "2-4", 2, 1, "1,5-12"},
                      EditCase{"RenameOnly", "5-6", "5-6", 0, 0, "1-4,7-12"},
                      EditCase{"Empty", "5-6", "", 0, 2, "1-12"},
                      EditCase{"FromNothing", "", "12", 1, 0, "1-11"}),
    [](const auto& info) { return std::string(info.param.label); });

// Going from 1-2 to 1,5 takes page 5 from X, which keeps 6, and sends page 2 back to the general
// group, not to X.
TEST_F(GroupCommandsTest, EditTakesAddedPagesFromOtherGroups) {
  auto intro = GroupCommands::newGroupTemplate(*project, 0);
  intro->setName(std::string("Intro"));
  intro->setPagesRange(std::make_shared<PagesRange>(pages("1-2")));
  GroupCommands::addGroup(*project, *intro);
  auto edited = project->getGroups()[2]->clone();
  edited->setPagesRange(std::make_shared<PagesRange>(pages("1,5")));
  GroupCommands::updateGroup(*project, 2, *edited);
  EXPECT_EQ(pagesOf(2), "1,5");
  EXPECT_EQ(pagesOf(1), "6");
  EXPECT_EQ(pagesOf(0), "2-4,7-12");
}

TEST_F(GroupCommandsTest, DeleteReturnsThePagesAndKeepsTheSelectionInRange) {
  GroupCommands::deleteGroup(*project, 1);
  ASSERT_EQ(project->getGroups().size(), 1u);
  EXPECT_EQ(pagesOf(0), "1-12");
  EXPECT_EQ(project->getPageData(5), project->getGroups()[0]->getPageData());
  // One group is left by now, so row 3 does not exist and must throw.
  EXPECT_THROW(GroupCommands::deleteGroup(*project, 3), std::out_of_range);

  struct Kept { int row, rows, expected; };
  // A row past the end is clamped to the last one, so 5 of 3 gives 2; no selection stays -1, and
  // an empty table gives -1.
  for (const Kept k : {Kept{-1, 3, -1}, Kept{0, 0, -1}, Kept{1, 3, 1}, Kept{2, 2, 1}, Kept{5, 3, 2}}) {
    EXPECT_EQ(GroupCommands::keptRow(k.row, k.rows), k.expected) << k.row << " of " << k.rows;
  }
  // After a refill: the row, else the one before it, else none (a much shorter table).
  for (const Kept k : {Kept{-1, 3, -1}, Kept{0, 0, -1}, Kept{1, 3, 1}, Kept{2, 2, 1}, Kept{3, 2, -1}, Kept{5, 1, -1},
                       Kept{1, 1, 0}}) {
    // No clamping here: 2 of 2 steps back to 1, but 3 of 2 gives -1, since neither row 3 nor row 2
    // exists.
    EXPECT_EQ(GroupCommands::refilledRow(k.row, k.rows), k.expected) << k.row << " of " << k.rows;
  }
}

}  // namespace
}  // namespace folivex::tool
