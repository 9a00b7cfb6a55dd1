/*
 * Drives a PageView with made-up mouse and context menu events and checks its cursors, drags,
 * selections and painted pixels. The fixture's show() hands the frames of one project page to the
 * view, and the mouse helpers send events straight to the widget. When a release reports a changed
 * frame, the fixture stores it in a copy of the project, makes that copy current and calls show()
 * again. Tests therefore compare two sides: the project, for what was stored, and the view's frame
 * rectangles, for what is displayed. Frame 0 is the bounds frame and the crop frames start at 1.
 */
#include "tool/PageView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <optional>
#include <vector>

#include "support/NewProjectRecord.h"
#include "tool/logic/FramesTable.h"
#include "tool/logic/PageFrames.h"

namespace folivex::tool {
namespace {

using data::FrameData;
using zef::lang::Decimal;

// A page view wired the way the main window wires it: a release replaces the frame in a copy
// of the project (one edit) and the view is set again from the result.
class PageViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QObject::connect(&view, &PageView::frameReleased, [this](int index, const FrameData& frame) {
      ++edits;
      // The edit goes into a clone and the pointer is then swapped, so whoever still holds the
      // earlier pointer keeps the state before the edit.
      auto edited = project->clone();
      PageFrames::replace(*edited, page, index, frame);
      project = edited;
      // Shows the page with the default zoom and kind. After a release in a test with another zoom
      // the view is back at 100 percent, so such a test should check the stored project rather
      // than pixel positions.
      show(page, index);
    });
    // Requests are just noted down. The selected frame stays the one given to show(), however many
    // other frames a test clicks.
    QObject::connect(&view, &PageView::frameSelectionRequested, [this](int index) { selections.push_back(index); });
  }

  // Must be called before any event is sent, because the view has no frames until then. At 100
  // percent one pixel is one point of the 576 x 864 page, and the canvas starts 16 pixels in from
  // the view's edge.
  void show(int pageNumber, int selected, Decimal zoom = Decimal(100, 0),
            PageViewData::PageKind kind = PageViewData::PageKind::NORMAL) {
    page = pageNumber;
    PageViewData data;
    data.image = QImage(576, 864, QImage::Format_RGB32);
    data.image.fill(Qt::white);
    PageCanvas::Layout layout = PageCanvas::layout(PageCanvas::ZoomType::PERCENTAGE, zoom, 576, 864, {},
                                                   PageCanvas::defaultBorders());
    data.canvasSize = QSize(layout.width, layout.height);
    data.pageSize = geom::Size(576, 864);
    data.kind = kind;
    // The frames are copied by value in index order, so a drag in the view cannot change the
    // project before the release.
    for (const auto& frame : PageFrames::of(*project, page)) data.frames.push_back(*frame);
    data.selected = selected;
    view.setData(std::move(data));
  }

  void mouse(QEvent::Type type, QPointF pos, Qt::MouseButtons held, Qt::KeyboardModifiers modifiers = {}) {
    // Qt reports a move with no button of its own and puts the held buttons in a separate field.
    // For a release the button is named but no longer counted as held, which is why release()
    // passes NoButton there.
    Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, view.mapToGlobal(pos), button, held, modifiers);
    // sendEvent delivers at once, so a test can check the result on the next line, and the view
    // need not be shown.
    QApplication::sendEvent(&view, &event);
  }
  void hover(QPointF pos) { mouse(QEvent::MouseMove, pos, Qt::NoButton); }
  void press(QPointF pos) {
    // A real pointer reaches a spot before it presses there, so a move without a button goes
    // first. That move also ends an earlier press whose release was lost.
    hover(pos);
    mouse(QEvent::MouseButtonPress, pos, Qt::LeftButton);
  }
  void dragTo(QPointF pos, Qt::KeyboardModifiers modifiers = {}) {
    mouse(QEvent::MouseMove, pos, Qt::LeftButton, modifiers);
  }
  void release(QPointF pos) { mouse(QEvent::MouseButtonRelease, pos, Qt::NoButton); }
  // A drag in steps of at most ten pixels, as a hand makes it.
  void drag(QPointF from, QPointF by, Qt::KeyboardModifiers modifiers = {}) {
    press(from);
    // The longer of the two distances sets the step count, rounded down: (10, 36) gives 3 moves of
    // 12 pixels downwards, (20, 0) gives 2 moves of 10, and (0.3, 0.3) still gives one.
    int steps = std::max(1, static_cast<int>(std::max(std::abs(by.x()), std::abs(by.y())) / 10));
    // Each position is worked out from the start, so rounding does not add up and the last move
    // lands where the release follows. The modifiers go with the moves, not with the press or the
    // release.
    for (int i = 1; i <= steps; ++i) dragTo(from + by * i / steps, modifiers);
    release(from + by);
  }

  // Reads the project and not the view. The table's texts are in inches with two decimals: 28.8
  // points / 72 = "0.40".
  std::vector<FramesTable::Row> rows() const { return FramesTable::rows(PageFrames::of(*project, page)); }
  // Taken from the rectangle shown at the moment of the call, in view pixels with the border
  // included, so the result is out of date once a frame has moved.
  QPointF middle(int index) const {
    OverlayRect r = view.frameRect(index);
    return QPointF(r.x + r.width / 2, r.y + r.height / 2);
  }

  std::shared_ptr<data::ProjectData> project = test::newProjectRecord(12);
  int page = 1;
  int edits = 0;
  std::vector<int> selections;
  // Declared last and so destroyed first: the connected lambdas use the members above, which must
  // outlive the view.
  PageView view;
};

TEST_F(PageViewTest, MovingTheFirstFrameIsOneEdit) {
  show(1, 1);
  ASSERT_EQ(rows()[1], (FramesTable::Row{"1", "0.40", "0.60", "7.20", "5.40", false}));
  auto before = project;
  press(middle(1));
  EXPECT_EQ(view.frameCursor(), FrameCursor::CLOSED_HAND);
  EXPECT_EQ(view.cursor().shape(), Qt::ClosedHandCursor);
  // The frame was already pressed above and not released. The drag starts with a move without a
  // button, which drops that press, so a single edit is counted. By the numbers, x is (28.8 + 10)
  // / 72 = 0.54 and y is (43.2 + 36) / 72 = 1.10.
  drag(middle(1), QPointF(10, 36));
  EXPECT_EQ(edits, 1);
  EXPECT_EQ(rows()[1], (FramesTable::Row{"1", "0.54", "1.10", "7.20", "5.40", false}));
  EXPECT_FALSE(view.isDragging());
  // The snapshot taken before the edit still holds the old frame.
  EXPECT_EQ(FramesTable::rows(PageFrames::of(*before, 1))[1].x, "0.40");
}

TEST_F(PageViewTest, AtHalfSizeTheSameMoveInPointsTakesHalfThePixels) {
  show(1, 1, Decimal(50, 0));
  // At 50 percent a pixel covers two points, so 5 and 18 pixels are the same 10 and 36 points as
  // in the test above.
  drag(middle(1), QPointF(5, 18));
  EXPECT_EQ(rows()[1], (FramesTable::Row{"1", "0.54", "1.10", "7.20", "5.40", false}));
}

TEST_F(PageViewTest, CursorShowsTheZoneOfTheSelectedFrameOnly) {
  show(1, 1);
  // Frame 1 is selected, and the spots below are given relative to its rectangle. The grips reach
  // slightly outside it: 1.5 pixels to the right still resizes the east edge and 1 pixel above
  // still resizes the north edge.
  OverlayRect r = view.frameRect(1);
  struct Zone {
    QPointF at;
    FrameCursor cursor;
    Qt::CursorShape shape;
  };
  for (const Zone& zone : std::vector<Zone>{
           {{r.x, r.y + 100}, FrameCursor::W_RESIZE, Qt::SizeHorCursor},
           {{r.right() + 1.5, r.y + 100}, FrameCursor::E_RESIZE, Qt::SizeHorCursor},
           {{r.x + 100, r.y - 1}, FrameCursor::N_RESIZE, Qt::SizeVerCursor},
           {{r.x, r.y}, FrameCursor::NW_RESIZE, Qt::SizeFDiagCursor},
           {{r.right(), r.y}, FrameCursor::NE_RESIZE, Qt::SizeBDiagCursor},
           {{r.x + 100, r.y + 100}, FrameCursor::OPEN_HAND, Qt::OpenHandCursor},
           {{r.x + 100, r.bottom() + 100}, FrameCursor::DEFAULT, Qt::ArrowCursor},  // frame 2 only
           {{r.x - 10, r.y - 10}, FrameCursor::DEFAULT, Qt::ArrowCursor},           // bounds frame only
           {{5, 5}, FrameCursor::DEFAULT, Qt::ArrowCursor},                          // the border
       }) {
    hover(zone.at);
    // Both the view's own cursor value and the shape set on the widget are checked, since the
    // second is what the user sees.
    EXPECT_EQ(view.frameCursor(), zone.cursor) << zone.at.x() << ", " << zone.at.y();
    EXPECT_EQ(view.cursor().shape(), zone.shape) << zone.at.x() << ", " << zone.at.y();
  }
}

TEST_F(PageViewTest, FrameHeldAtTheCanvasEdgeLosesThePointerAndStoresThere) {
  show(1, 1);
  QPointF start = middle(1);
  press(start);
  dragTo(start + QPointF(10, 0));
  // The right edge starts at 28.8 + 518.4 = 547.2 points, so just 28.8 points are left to the
  // page's edge at 576. The frame stops there while the pointer goes on, and at +100 the pointer
  // is still inside its outline.
  dragTo(start + QPointF(100, 0));
  EXPECT_TRUE(view.isDragging());
  EXPECT_DOUBLE_EQ(view.frameRect(1).right(), 16 + 576);
  // The held frame's middle has moved by 28.8 and half its width is 259.2, so its outline ends at
  // +288 from the starting point. A pointer at +300 is past that and lets go of the frame.
  dragTo(start + QPointF(300, 0));  // beyond the held frame's outline
  EXPECT_FALSE(view.isDragging());
  EXPECT_EQ(view.frameCursor(), FrameCursor::DEFAULT);
  dragTo(start + QPointF(-200, 0));  // ignored until the next press
  EXPECT_DOUBLE_EQ(view.frameRect(1).right(), 16 + 576);
  release(start + QPointF(-200, 0));
  // Losing the pointer and the later release together make one edit. The stored x is (28.8 + 28.8)
  // / 72 = 0.80.
  EXPECT_EQ(edits, 1);
  EXPECT_EQ(rows()[1], (FramesTable::Row{"1", "0.80", "0.60", "7.20", "5.40", false}));
}

TEST_F(PageViewTest, WestEdgeStopsAtTheMinimumWidth) {
  show(1, 1);
  OverlayRect r = view.frameRect(1);
  press(QPointF(r.x, r.y + 100));
  ASSERT_EQ(view.frameCursor(), FrameCursor::W_RESIZE);
  // The frame is 518.4 points wide, so the pointer travels well past its east edge. The width must
  // stop at 5 points instead of reaching zero or turning negative.
  for (int dx = 10; dx <= 600; dx += 10) dragTo(QPointF(r.x + dx, r.y + 100));
  release(QPointF(r.x + 600, r.y + 100));
  EXPECT_EQ(edits, 1);
  EXPECT_EQ(project->getPageData(1)->getFrames()[1]->getWidth(), 5.0f);
  // The east edge has to stay where it was, at 547.2 points; the west edge alone moves, up to
  // 542.2.
  EXPECT_FLOAT_EQ(project->getPageData(1)->getFrames()[1]->getX() + 5.0f, 28.8f + 518.4f);
}

TEST_F(PageViewTest, ControlOnTheEastEdgeKeepsTheShape) {
  show(1, 1);
  OverlayRect r = view.frameRect(1);
  drag(QPointF(r.right(), r.y + 100), QPointF(20, 0), Qt::ControlModifier);
  const FrameData kept = *project->getPageData(1)->getFrames()[1];
  // The width grows by the 20 points dragged, and with Control the height follows in proportion:
  // 388.8 * 538.4 / 518.4 is about 403.8. The ratio is compared with a small tolerance because the
  // sizes are floats.
  EXPECT_FLOAT_EQ(kept.getWidth(), 538.4f);
  EXPECT_NEAR(kept.getWidth() / kept.getHeight(), 518.4 / 388.8, 1e-4);

  // A fresh project gives the second drag the same starting frame, so the two results differ just
  // by the Control key. Without it the height stays as it was.
  project = test::newProjectRecord(12);
  show(1, 1);
  OverlayRect plain = view.frameRect(1);
  drag(QPointF(plain.right(), plain.y + 100), QPointF(20, 0));
  EXPECT_FLOAT_EQ(project->getPageData(1)->getFrames()[1]->getHeight(), 388.8f);
  EXPECT_FLOAT_EQ(project->getPageData(1)->getFrames()[1]->getWidth(), 538.4f);
}

TEST_F(PageViewTest, SubHundredthMoveSnapsBackWithoutAnEdit) {
  show(1, 1);
  OverlayRect stored = view.frameRect(1);
  // 0.3 points are about 0.004 inches, less than the hundredth that the frame table shows, so the
  // release must count as no change.
  drag(middle(1), QPointF(0.3, 0.3));
  EXPECT_EQ(edits, 0);
  // The rectangle has to return to the stored one too, or the view would show a position that the
  // project does not hold.
  EXPECT_EQ(view.frameRect(1), stored);
}

TEST_F(PageViewTest, ClickOnAnotherFrameSelectsItsRow) {
  show(1, 1);
  OverlayRect r = view.frameRect(1);
  // The first click lands on frame 2, below frame 1. The second lands up and left of frame 1,
  // where just the bounds frame lies, so index 0 is requested.
  press(QPointF(r.x + 100, r.bottom() + 100));
  release(QPointF(r.x + 100, r.bottom() + 100));
  press(QPointF(r.x - 10, r.y - 10));
  release(QPointF(r.x - 10, r.y - 10));
  EXPECT_EQ(selections, (std::vector<int>{2, 0}));
  EXPECT_EQ(edits, 0);
}

// The context menu opens on the right button's press and its popup takes the release, so the
// view sees a press and then only moves without a button.
TEST_F(PageViewTest, PressWhoseReleaseNeverCameStoresNothing) {
  show(1, 1);
  const OverlayRect stored = view.frameRect(1);
  const QPointF other(stored.x + 100, stored.bottom() + 100);  // on frame 2
  struct Case {
    const char* name;
    QPointF at;
    bool menu;  // a context menu event follows the press
    std::vector<int> selections;  // a right click on another frame selects it, as a click does
  };
  for (const Case& c : std::vector<Case>{{"menu on the selected frame", middle(1), true, {2}},
                                         {"menu on another frame", other, true, {2, 2}},
                                         {"lost release on the selected frame", middle(1), false, {2}}}) {
    press(c.at);
    if (c.menu) {
      // The press helper sends a left button in all three cases; this event alone sets the menu
      // cases apart from the lost release.
      QContextMenuEvent event(QContextMenuEvent::Mouse, c.at.toPoint(), view.mapToGlobal(c.at.toPoint()));
      QApplication::sendEvent(&view, &event);
    }
    // These moves carry no held button. If the earlier press still counted, they would drag frame
    // 1 away from its stored place.
    hover(c.at + QPointF(-30, -20));
    hover(QPointF(5, 300));
    EXPECT_FALSE(view.isDragging()) << c.name;
    EXPECT_EQ(view.frameRect(1), stored) << c.name;
    // The next click is a click of its own: on frame 2 it selects frame 2.
    press(other);
    release(other);
    EXPECT_EQ(edits, 0) << c.name;
    // The expected list covers the whole case. A menu on frame 2 selects it once and the click
    // afterwards selects it again, hence 2 twice; a press on the selected frame adds nothing.
    EXPECT_EQ(selections, c.selections) << c.name;
    // The list belongs to the fixture and would otherwise carry over into the next case.
    selections.clear();
  }
}

TEST_F(PageViewTest, ExcludedPageReactsToNothing) {
  show(1, 1, Decimal(100, 0), PageViewData::PageKind::EXCLUDED);
  // An excluded page still has its frame rectangles, so the same spots that work on a normal page
  // can be tried here.
  OverlayRect r = view.frameRect(1);
  hover(middle(1));
  EXPECT_EQ(view.frameCursor(), FrameCursor::DEFAULT);
  drag(middle(1), QPointF(10, 36));
  press(QPointF(r.x + 100, r.bottom() + 100));
  release(QPointF(r.x + 100, r.bottom() + 100));
  EXPECT_EQ(edits, 0);
  EXPECT_TRUE(selections.empty());
}

TEST_F(PageViewTest, BoundsDraggedOnAnEvenPageAreTheBackBounds) {
  // An even page in front/back mode uses the back settings, and index 0 selects the bounds frame.
  show(8, 0);
  // Copied by value, so that it can show afterwards that the front bounds were left alone.
  auto front = *project->getAutoFrameBounds();
  OverlayRect bounds = view.frameRect(0);
  // The strip of the bounds frame above the first crop frame.
  QPointF grip(bounds.x + 200, bounds.y + 10);
  hover(grip);
  ASSERT_EQ(view.frameCursor(), FrameCursor::OPEN_HAND);
  drag(grip, QPointF(5, 5));
  EXPECT_EQ(edits, 1);
  EXPECT_EQ(*project->getAutoFrameBounds(), front);
  // The back bounds started at the same x as the front ones, so after a drag of 5 pixels at 100
  // percent they differ by 5 points.
  EXPECT_FLOAT_EQ(project->getBackAutoFrameBounds()->get()->getX(), front.getX() + 5);
  // Bounds have no split setting, and storing a dragged frame must not give them one.
  EXPECT_EQ(project->getBackAutoFrameBounds()->get()->getSplit(), std::nullopt);
}

TEST_F(PageViewTest, ContextMenuOverThePageAlsoWhenScrolled) {
  QScrollArea area;
  area.resize(400, 300);
  PageView* paged = new PageView;
  // The scroll area takes ownership of the view, so the test does not delete it.
  area.setWidget(paged);
  PageViewData data;
  data.canvasSize = QSize(1152, 1728);
  data.pageSize = geom::Size(576, 864);
  paged->setData(data);
  // The view sizes itself in setData: the canvas plus a 16 pixel border on each side. At this size
  // it is larger than the scroll area, so there is something to scroll.
  EXPECT_EQ(paged->size(), QSize(1152 + 32, 1728 + 32));
  area.show();
  QApplication::processEvents();
  int requests = 0;
  QObject::connect(paged, &PageView::pageContextMenuRequested, [&requests](const QPoint&) { ++requests; });
  auto rightClickAt = [&](QPoint inViewport) {
    QWidget* target = area.viewport()->childAt(inViewport);
    ASSERT_EQ(target, paged);
    // A context menu event carries a position local to its widget. After scrolling by 300, the
    // viewport's (5, 5) is (305, 305) in the view, which is on the page and no longer in the
    // border.
    QPoint local = paged->mapFrom(area.viewport(), inViewport);
    QContextMenuEvent event(QContextMenuEvent::Mouse, local, paged->mapToGlobal(local));
    QApplication::sendEvent(paged, &event);
  };
  rightClickAt(QPoint(5, 5));  // the grey border
  EXPECT_EQ(requests, 0);
  area.horizontalScrollBar()->setValue(300);
  area.verticalScrollBar()->setValue(300);
  QApplication::processEvents();
  rightClickAt(QPoint(5, 5));  // page content, scrolled into the corner
  EXPECT_EQ(requests, 1);
}

// Pixels of the painted view, for the colours and dashes of the overlay.
QImage paint(PageView& view) {
  // render() draws the widget into an image of its own size without a visible window, so view
  // coordinates can be used directly as pixel coordinates.
  QImage image(view.size(), QImage::Format_RGB32);
  view.render(&image);
  return image;
}

TEST_F(PageViewTest, FramesTakeThePagesColour) {
  // The channel is an index into the rgb array below: 2 expects blue to be strongest for a normal
  // page, 1 expects green for a custom one.
  for (auto [kind, channel] : std::vector<std::pair<PageViewData::PageKind, int>>{
           {PageViewData::PageKind::NORMAL, 2}, {PageViewData::PageKind::CUSTOM, 1}}) {
    show(1, 1, Decimal(100, 0), kind);
    QImage image = paint(view);
    QColor inside = image.pixelColor(middle(1).toPoint());
    int rgb[3] = {inside.red(), inside.green(), inside.blue()};
    EXPECT_EQ(*std::max_element(rgb, rgb + 3), rgb[channel]) << inside.name().toStdString();
    // The page image is white, so red below 255 shows that the frame's fill has tinted it.
    EXPECT_LT(rgb[0], 255);
  }
  show(1, 1, Decimal(100, 0), PageViewData::PageKind::EXCLUDED);
  QColor gray = paint(view).pixelColor(middle(1).toPoint());
  // Equal channels mean a colourless tint, and a value below 255 shows that the frame is still
  // painted on an excluded page.
  EXPECT_EQ(gray.red(), gray.green());
  EXPECT_EQ(gray.green(), gray.blue());
  EXPECT_LT(gray.red(), 255);
  EXPECT_EQ(paint(view).pixelColor(5, 5), QColor(0x80, 0x80, 0x80));
  EXPECT_EQ(paint(view).pixelColor(20, 20), QColor(Qt::white));  // the image, above the bounds
}

// Lengths of the runs of darker pixels along a row, from x0 to x1.
std::vector<int> darkRuns(const QImage& image, int y, int x0, int x1, int threshold) {
  std::vector<int> runs;
  int run = 0;
  for (int x = x0; x < x1; ++x) {
    // A run is stored when a lighter pixel ends it, so one still open at x1 is dropped and one
    // already begun at x0 is counted from there. Dark, dark, light, dark gives a single run of 2.
    if (qGray(image.pixel(x, y)) < threshold) {
      ++run;
    } else if (run > 0) {
      runs.push_back(run);
      run = 0;
    }
  }
  return runs;
}

TEST_F(PageViewTest, SelectedOutlineIsDashedTenOnTenOff) {
  show(1, 1);
  OverlayRect r = view.frameRect(1);
  QImage image = paint(view);
  // The 2-pixel outline lies just above the top edge; skip the label's corner.
  std::vector<int> runs = darkRuns(image, static_cast<int>(r.y) - 1, static_cast<int>(r.x) + 60,
                                   static_cast<int>(r.x) + 260, 225);
  // A dash and its gap take 20 pixels, so the 200 pixels examined hold about ten dashes. Eight
  // leaves room for those at the ends, and a solid line would give no finished run at all.
  ASSERT_GE(runs.size(), 8u);
  for (int run : runs) {
    // One pixel either way allows for blended dash ends.
    EXPECT_GE(run, 9);
    EXPECT_LE(run, 11);
  }
}

TEST_F(PageViewTest, SplitFrameShowsADashedMiddleLine) {
  // This copies the container with its shared pointers, so the old frame 2 stays readable while
  // its place is overwritten below.
  auto frames = project->getPageData(1)->getFrames();
  project->getPageData(1)->getFrames()[2] = std::make_shared<FrameData>(frames[2]->getX(), frames[2]->getY(),
                                                                        frames[2]->getWidth(),
                                                                        frames[2]->getHeight(), true);
  // The split was set directly in the project, not by an edit, so the view has to be filled after
  // it to show the line.
  show(1, 1);
  OverlayRect r = view.frameRect(2);
  QImage image = paint(view);
  int y = static_cast<int>(r.y + r.height / 2);
  std::vector<int> runs = darkRuns(image, y, static_cast<int>(r.x) + 40, static_cast<int>(r.x) + 240, 200);
  EXPECT_GE(runs.size(), 15u);
  EXPECT_TRUE(darkRuns(image, y, static_cast<int>(view.frameRect(1).x) + 40, static_cast<int>(r.x) + 240, 200)
                  .size() >= 15u);
  OverlayRect first = view.frameRect(1);
  // Frame 1 is not split. Its middle row must have no dark run, which shows that the dashes come
  // from the split and not from the fill.
  EXPECT_TRUE(darkRuns(image, static_cast<int>(first.y + first.height / 2), static_cast<int>(first.x) + 40,
                       static_cast<int>(first.x) + 240, 200)
                  .empty());
}

}  // namespace
}  // namespace folivex::tool
