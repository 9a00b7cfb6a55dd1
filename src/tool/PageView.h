#pragma once

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QWidget>
#include <optional>
#include <vector>

#include "data/FrameData.h"
#include "geom/Size.h"
#include "tool/logic/FrameDrag.h"
#include "tool/logic/OverlayGeometry.h"
#include "tool/logic/PageCanvas.h"

namespace folivex::tool {

// What the page view shows, set by the main window on every refresh.
struct PageViewData {
  enum class PageKind { NORMAL, EXCLUDED, CUSTOM };

  QImage image;          // the page image at 72 dpi: one pixel per point of crop space
  QSize canvasSize;      // the image as drawn at the current zoom (PageCanvas::layout)
  geom::Size pageSize;   // the page in points of crop space
  PageKind kind = PageKind::NORMAL;
  // In row order of the frames table: [0] the bounds frame, [1..] the crop frames, in points.
  std::vector<data::FrameData> frames;
  int selected = -1;     // the frames table's selected row, -1 for none
};

// The page at the current zoom with the frame overlay on top. It only paints and handles the
// pointer: the image comes ready from the cache, and edits leave as signals. The selected
// frame follows the pointer while the button is held; the release reports the new frame.
class PageView : public QWidget {
  Q_OBJECT

 public:
  explicit PageView(QWidget* parent = nullptr);

  // Replaces what is shown; any drag in progress is dropped (the overlay is rebuilt).
  void setData(PageViewData data);
  const PageViewData& data() const { return data_; }

  static PageCanvas::Borders borders() { return PageCanvas::defaultBorders(); }
  // The conversion between points and this widget's pixels for the current data.
  OverlayGeometry overlayGeometry() const;
  // The rectangle frame index is drawn at now (the dragged one for the selected frame).
  OverlayRect frameRect(int index) const;
  FrameCursor frameCursor() const { return cursor_; }
  bool isDragging() const { return dragging_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

  static QColor fillColor(PageViewData::PageKind kind);

 signals:
  // A click on a frame other than the selected one: select this row.
  void frameSelectionRequested(int index);
  // The selected frame was released where it shows a change: store it (split kept).
  void frameReleased(int index, const folivex::data::FrameData& frame);
  // A context menu was asked for over the page (not over the grey border).
  void pageContextMenuRequested(const QPoint& globalPos);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  bool isSelectable() const;
  bool hasSelectedFrame() const;
  double strokeWidth(int index) const;
  // The topmost frame whose rectangle or outline is under the point; -1 for none.
  int frameAt(const QPointF& point) const;
  CanvasBounds canvasBounds() const;
  void updateHover(const QPointF& point);
  void setFrameCursor(FrameCursor cursor);
  void resetDrag();

  PageViewData data_;
  FrameCursor cursor_ = FrameCursor::DEFAULT;
  bool pressed_ = false;    // a press on the selected frame, until its release
  bool dragging_ = false;   // the pressed frame follows the pointer
  QPointF prev_;
  std::optional<OverlayRect> dragged_;
  int pressedOther_ = -1;   // a press on another frame, selected by its release there
};

}  // namespace folivex::tool
