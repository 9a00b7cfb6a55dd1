// The page view in the window: a new project's frames in the table, and a drag of a frame that
// becomes one undo step.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QMenu>
#include <QStyle>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <string>

#include "support/FakeRenderer.h"
#include "support/UiTestDocument.h"
#include "tool/AppController.h"
#include "tool/PageView.h"
#include "ui/UiTestSupport.h"
#include "ui/support/AppFixture.h"
#include "ui/support/FrameDragging.h"
#include "ui/support/NewProjectWindow.h"

namespace folivex::uitest {

namespace {

namespace fs = std::filesystem;

class PagedController : public tool::AppController {
 public:
  using AppController::AppController;
  using AppController::cxmPageView;
  using AppController::mniDeleteFrame;
  using AppController::mniMoveDownFrame;
  using AppController::mniMoveUpFrame;
  using AppController::mniPageDeleteFrame;
  using AppController::mniPageSplitFrame;
  using AppController::mniSplitFrame;
  using AppController::pageView;
  using AppController::tbvFrames;
};

QStringList rowTexts(QTableWidget* table, int row) {
  QStringList texts;
  for (int column = 0; column <= 4; ++column) texts << table->item(row, column)->text();
  return texts;
}

// A new project on a generated three-page book, opened through New Project.
PagedController& openBook(AppFixture& fixture) {
  const fs::path pdf = fixture.home() / "Book.pdf";
  test::UiTestDocument::writeTextPages(pdf, 3);
  return startWithNewProject<PagedController>(fixture, pdf);
}

TEST(PageViewWindowTest, NewProjectShowsItsFramesAndADragIsOneUndoStep) {
  AppFixture fixture;
  auto& controller = openBook(fixture);
  ASSERT_TRUE(controller.isOpened());

  QTableWidget* frames = controller.tbvFrames;
  ASSERT_EQ(frames->rowCount(), 3);
  EXPECT_EQ(rowTexts(frames, 0), QStringList({"[·A·]", "0.20", "0.30", "7.60", "11.40"}));
  EXPECT_EQ(rowTexts(frames, 1), QStringList({"1", "0.40", "0.60", "7.20", "5.40"}));
  EXPECT_EQ(rowTexts(frames, 2), QStringList({"2", "0.40", "5.73", "7.20", "5.40"}));
  EXPECT_EQ(frames->currentRow(), 1);
  // The index centred and whole, the values right-aligned.
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(frames->item(row, 0)->textAlignment(), Qt::AlignCenter) << row;
    for (int column = 1; column <= 4; ++column) {
      EXPECT_EQ(frames->item(row, column)->textAlignment(), Qt::AlignRight | Qt::AlignVCenter) << row << column;
    }
  }

  // At 100 % one point is one pixel: drag the middle of frame 1 by (+10, +36).
  dragFrame(controller.pageView, 1, QPointF(10, 36));

  EXPECT_EQ(frames->item(1, 1)->text(), "0.54");
  EXPECT_EQ(frames->item(1, 2)->text(), "1.10");
  controller.onUndo();
  EXPECT_EQ(frames->item(1, 1)->text(), "0.40");
  EXPECT_EQ(frames->item(1, 2)->text(), "0.60");

  controller.onNextPage();
  EXPECT_EQ(controller.getPageNumber(), 2);
  controller.onZoomIn();
  EXPECT_EQ(controller.getProjectSettings()->getZoomPercentage()->toString(), "133.33");
}

TEST(PageViewWindowTest, AddFrameSelectsTheNewFrameAndDeleteTheRowLeftInItsPlace) {
  AppFixture fixture;
  auto& controller = openBook(fixture);
  ASSERT_TRUE(controller.isOpened());

  QTableWidget* frames = controller.tbvFrames;
  frames->selectRow(2);
  controller.onAddFrame();
  ASSERT_EQ(frames->rowCount(), 4);
  EXPECT_EQ(frames->currentRow(), 3);
  EXPECT_EQ(rowTexts(frames, 3), QStringList({"3", "0.00", "0.00", "7.20", "5.40"}));

  controller.onDeleteFrame();
  ASSERT_EQ(frames->rowCount(), 3);
  EXPECT_EQ(frames->currentRow(), 2);
}

// A right click on a frame other than the selected one selects it before the page menu opens,
// so that the menu's Delete Frame deletes the frame under the pointer. The click goes through
// the window, where the platform turns the right press into the menu request.
TEST(PageViewWindowTest, RightClickOnAnotherFrameSelectsItForThePageMenu) {
  AppFixture fixture;
  auto& controller = openBook(fixture);
  ASSERT_TRUE(controller.isOpened());
  waitUntil([] { return false; }, 50);  // the first size-driven refresh
  QTableWidget* frames = controller.tbvFrames;
  ASSERT_EQ(frames->currentRow(), 1);

  // A point of frame 2 below frame 1, in the visible part of the view.
  const tool::OverlayRect frame2 = controller.pageView->frameRect(2);
  const tool::OverlayRect frame1 = controller.pageView->frameRect(1);
  const QPoint at(static_cast<int>(frame2.x + frame2.width / 2), static_cast<int>(frame1.bottom() + 20));
  QWidget* window = controller.pageView->window();
  const QPoint inWindow = controller.pageView->mapTo(window, at);
  ASSERT_EQ(window->childAt(inWindow), controller.pageView);

  bool menuShown = false;
  int selectedWhenShown = -1;
  QTimer::singleShot(0, [&] {
    waitUntil([&] { return controller.cxmPageView->isVisible(); }, 2000);
    menuShown = controller.cxmPageView->isVisible();
    selectedWhenShown = frames->currentRow();
    controller.cxmPageView->close();
  });
  QTest::mousePress(window->windowHandle(), Qt::RightButton, Qt::NoModifier, inWindow);
  waitUntil([&] { return menuShown && !controller.cxmPageView->isVisible(); }, 3000);
  QTest::mouseRelease(window->windowHandle(), Qt::RightButton, Qt::NoModifier, inWindow);
  ASSERT_TRUE(menuShown);
  EXPECT_EQ(selectedWhenShown, 2);

  controller.mniPageDeleteFrame->trigger();
  ASSERT_EQ(frames->rowCount(), 2);
  EXPECT_EQ(rowTexts(frames, 1), QStringList({"1", "0.40", "0.60", "7.20", "5.40"}));
}

// Moving a frame past one with the same values leaves the project equal: no undo step, and the
// selection stays where it was.
TEST(PageViewWindowTest, MovingPastAnEqualFrameChangesNothing) {
  AppFixture fixture;
  auto& controller = openBook(fixture);
  ASSERT_TRUE(controller.isOpened());
  QTableWidget* frames = controller.tbvFrames;
  // Two frames of 7.20 x 5.40 at 0.00, 0.00: copies of frames 1 and 2, which have that size.
  for (const int source : {1, 2}) {
    frames->selectRow(source);
    controller.onAddFrame();
  }
  ASSERT_EQ(frames->rowCount(), 5);
  ASSERT_EQ(rowTexts(frames, 3).mid(1), rowTexts(frames, 4).mid(1));
  ASSERT_EQ(frames->currentRow(), 4);

  controller.onMoveUpFrame();
  EXPECT_EQ(frames->currentRow(), 4);
  // The one undo step left behind is the second Add Frame.
  controller.onUndo();
  EXPECT_EQ(frames->rowCount(), 4);
}

// A row can be unselected (Ctrl+click, Ctrl+Space) while it stays the table's current row: then
// no frame is selected anywhere. The frame commands hide, the overlay highlights nothing, Delete
// Frame does nothing and Add Frame copies the last frame.
TEST(PageViewWindowTest, AnUnselectedRowIsNoSelectedFrame) {
  AppFixture fixture;
  auto& controller = openBook(fixture);
  ASSERT_TRUE(controller.isOpened());
  QTableWidget* frames = controller.tbvFrames;
  // The last frame is split and frame 1 is not, so that the copy shows its source.
  frames->selectRow(2);
  controller.onSplitFrame();
  ASSERT_EQ(frames->item(2, tool::AppController::TBC_FRAME_SPLIT)->checkState(), Qt::Checked);
  frames->selectRow(1);
  ASSERT_EQ(frames->currentRow(), 1);

  const QRect row1 = frames->visualRect(frames->model()->index(1, 1));
  QTest::mouseClick(frames->viewport(), Qt::LeftButton, Qt::ControlModifier, row1.center());
  ASSERT_TRUE(frames->selectionModel()->selectedRows().isEmpty());
  ASSERT_EQ(frames->currentRow(), 1);

  EXPECT_EQ(controller.pageView->data().selected, -1);
  for (QAction* item : {controller.mniSplitFrame, controller.mniDeleteFrame, controller.mniMoveUpFrame,
                        controller.mniMoveDownFrame, controller.mniPageSplitFrame, controller.mniPageDeleteFrame}) {
    EXPECT_FALSE(item->isVisible()) << item->objectName().toStdString();
  }
  controller.onDeleteFrame();
  EXPECT_EQ(frames->rowCount(), 3);
  controller.onAddFrame();
  ASSERT_EQ(frames->rowCount(), 4);
  EXPECT_EQ(rowTexts(frames, 3), QStringList({"3", "0.00", "0.00", "7.20", "5.40"}));
  EXPECT_EQ(frames->item(3, tool::AppController::TBC_FRAME_SPLIT)->checkState(), Qt::Checked);
  EXPECT_EQ(frames->currentRow(), 3);
}

// The index column is 32 pixels wide, or wider when the font needs it for "[·A·]".
TEST(PageViewWindowTest, TheBoundsRowIndexIsNotCutInALargerFont) {
  const QFont font = QApplication::font();
  QFont larger = font;
  larger.setPointSizeF(font.pointSizeF() * 1.5);
  QApplication::setFont(larger);
  {
    AppFixture fixture;
    auto& controller = fixture.start<PagedController>();
    QTableWidget* frames = controller.tbvFrames;
    // The text room of a cell: the column less the grid line and the style's text margins.
    const int margin = 2 * (frames->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, frames) + 1);
    const int room = frames->columnWidth(tool::AppController::TBC_FRAME_INDEX) - (frames->showGrid() ? 1 : 0) - margin;
    const QString bounds = QStringLiteral("[·A·]");
    EXPECT_EQ(frames->fontMetrics().elidedText(bounds, Qt::ElideRight, room), bounds);
  }
  QApplication::setFont(font);
}

TEST(PageViewWindowTest, EveryPercentageOfTheZoomMenuSetsItsZoom) {
  AppFixture fixture;
  auto& controller = openBook(fixture);
  ASSERT_TRUE(controller.isOpened());
  for (const int percent : {10, 25, 50, 75, 100, 125, 150, 200, 400}) {
    auto* item = controller.control<QAction>(QStringLiteral("mniZoom%1").arg(percent));
    item->trigger();
    EXPECT_TRUE(item->isChecked()) << percent;
    EXPECT_DOUBLE_EQ(std::stod(controller.getProjectSettings()->getZoomPercentage()->toString()), percent) << percent;
  }
}

}  // namespace

}  // namespace folivex::uitest
