/*
 * Checks which frames are listed for a page and what is replaced when one of them is released
 * after a drag. With uniform bounds, row 0 comes from the project, front or back by odd or even
 * page, and the other rows come from the page's layout. Without them, each row belongs to the
 * layout. A replacement puts in a new object and leaves the old one as it was.
 */
#include "tool/logic/PageFrames.h"

#include <gtest/gtest.h>

#include "support/NewProjectRecord.h"

namespace folivex::tool {
namespace {

using data::FrameData;

class PageFramesTest : public ::testing::Test {
 protected:
  std::shared_ptr<data::ProjectData> project = test::newProjectRecord(12);
  const FrameData kMoved{1, 2, 30, 40, std::nullopt};
};

TEST_F(PageFramesTest, UniformBoundsComeFromTheProjectBySide) {
  auto odd = PageFrames::of(*project, 7);
  auto even = PageFrames::of(*project, 8);
  ASSERT_EQ(odd.size(), 3u);
  ASSERT_EQ(even.size(), 3u);
  // Compares pointers: the list holds the project's own bounds object, not a copy with equal
  // values.
  EXPECT_EQ(odd[0], project->getAutoFrameBounds());
  EXPECT_EQ(even[0], project->getBackAutoFrameBounds()->get());
  EXPECT_EQ(odd[1], project->getPageData(7)->getFrames()[1]);
  EXPECT_EQ(even[2], project->getPageData(8)->getFrames()[2]);
}

TEST_F(PageFramesTest, WithoutUniformBoundsTheLayoutIsListedAsItIs) {
  ASSERT_TRUE(project->offUniformAutoFrameBounds());
  // Row 0 is now the layout's first frame, where uniform mode would list the project's back
  // bounds.
  EXPECT_EQ(PageFrames::of(*project, 8), project->getPageData(8)->getFrames());
}

TEST_F(PageFramesTest, ReleasedBoundsOfAnEvenPageReplaceTheBackBounds) {
  auto front = project->getAutoFrameBounds();
  auto back = project->getBackAutoFrameBounds()->get();
  // A copy by value is needed, since the pointer kept in back would show a change made in place
  // and could not prove that there was none.
  FrameData backCopy = *back;
  ASSERT_TRUE(PageFrames::replace(*project, 8, 0, kMoved));
  EXPECT_EQ(*project->getBackAutoFrameBounds()->get(), kMoved);
  EXPECT_EQ(project->getAutoFrameBounds(), front);
  // Replaced, not changed in place: an undo snapshot shares the old object.
  EXPECT_EQ(*back, backCopy);

  ASSERT_TRUE(PageFrames::replace(*project, 7, 0, kMoved));
  EXPECT_EQ(*project->getAutoFrameBounds(), kMoved);
  EXPECT_NE(*front, kMoved);
}

TEST_F(PageFramesTest, ReleasedCropFrameReplacesTheLayoutsFrame) {
  auto old = project->getPageData(7)->getFrames()[2];
  ASSERT_TRUE(PageFrames::replace(*project, 7, 2, kMoved));
  EXPECT_EQ(*project->getPageData(9)->getFrames()[2], kMoved);  // the same group layout
  EXPECT_NE(*project->getPageData(8)->getFrames()[2], kMoved);  // the back layout
  EXPECT_NE(*old, kMoved);
  // The layout has three frames, so 2 is the last valid index; both 3 and -1 are turned down with
  // false.
  EXPECT_FALSE(PageFrames::replace(*project, 7, 3, kMoved));
  EXPECT_FALSE(PageFrames::replace(*project, 7, -1, kMoved));
}

TEST_F(PageFramesTest, BoundsRowOutsideUniformModeIsTheLayoutsOwn) {
  ASSERT_TRUE(project->offUniformAutoFrameBounds());
  auto front = project->getAutoFrameBounds();
  ASSERT_TRUE(PageFrames::replace(*project, 8, 0, kMoved));
  EXPECT_EQ(*project->getPageData(8)->getFrames()[0], kMoved);
  // The project's bounds must stay the same object, because outside uniform mode row 0 no longer
  // refers to them.
  EXPECT_EQ(project->getAutoFrameBounds(), front);
}

TEST(PageFramesOrderTest, SelectedCropFrameIsDrawnLast) {
  // Index 0, the bounds, stays first even when selected, and -1 stands for no selection; both
  // leave the order as it is.
  EXPECT_EQ(PageFrames::drawingOrder(4, 1), (std::vector<int>{0, 2, 3, 1}));
  EXPECT_EQ(PageFrames::drawingOrder(4, 3), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(PageFrames::drawingOrder(4, 0), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(PageFrames::drawingOrder(4, -1), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(PageFrames::drawingOrder(1, 0), (std::vector<int>{0}));
}

}  // namespace
}  // namespace folivex::tool
