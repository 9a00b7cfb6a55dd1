/*
 * Drives one project through three custom page selections in a row, each starting from the state
 * the one before left, and checks which pages hold a layout of their own.
 */
#include "tool/logic/CustomPagesEdit.h"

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

TEST(CustomPagesEditTest, KeepsExistingLayoutsCopiesNewOnesAndDropsTheRest) {
  auto project = ProjectData::builder().pagesCount(8).build();  // front/back on
  project->getGroups().push_back(std::make_shared<GroupData>(GroupData::GENERAL_GROUP_NAME, std::make_shared<PagesRange>(8),
                                                             layoutAt(1), Optional<PageData>::of(layoutAt(2))));
  const auto set = [&](const char* text) { CustomPagesEdit::setCustomPages(*project, PagesRange::valueOf(text, 8)); };

  set("4");
  EXPECT_EQ(CustomPagesEdit::customPages(*project).toString(), "4");
  project->getPageData(4)->getFrames()[1]->setX(77);

  set("4,6-7");
  EXPECT_EQ(CustomPagesEdit::customPages(*project).toString(), "4,6-7");
  EXPECT_EQ(project->getPageData(4)->getFrames()[1]->getX(), 77);  // its own edits survive
  // Page 6 is even, so its fresh copy equals the group's back layout; page 7 is odd and equals the
  // front one.
  EXPECT_EQ(*project->getPageData(6), *project->getGroups()[0]->getBackPageData()->get());
  EXPECT_EQ(*project->getPageData(7), *project->getGroups()[0]->getPageData());

  set("");
  EXPECT_TRUE(project->getCustomPages().empty());
  // Pointers are compared here, not values: without its custom entry, page 4 resolves to the
  // group's own back layout object again.
  EXPECT_EQ(project->getPageData(4), project->getGroups()[0]->getBackPageData()->get());
}

}  // namespace
}  // namespace folivex::tool
