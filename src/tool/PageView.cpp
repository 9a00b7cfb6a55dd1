#include "tool/PageView.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QString>

#include "tool/logic/FramesTable.h"
#include "tool/logic/PageFrames.h"

namespace folivex::tool {

namespace {

// The colours of the overlay, by their CSS names.
const QColor kNormalPageColor(0x1E, 0x90, 0xFF);   // DODGERBLUE
const QColor kExcludePageColor(0x69, 0x69, 0x69);  // DIMGRAY
const QColor kCustomPageColor(0x22, 0x8B, 0x22);   // FORESTGREEN
const QColor kBackgroundColor(0x80, 0x80, 0x80);   // GRAY

constexpr double kCropFrameOpacity = 0.3f;  // single precision, as the overlay has always used
constexpr double kBoundsFrameOpacity = 0.1;
constexpr double kSelectedOutline = 2.0;
constexpr double kOutline = 1.0;
constexpr double kOutlineDash = 10.0;   // pixels on, then off
constexpr double kSplitLineWidth = 0.5;
constexpr double kSplitLineDash = 5.0;

// The Control key itself, which Qt reports as Meta on macOS.
#ifdef Q_OS_MACOS
constexpr Qt::KeyboardModifier kKeepRatioModifier = Qt::MetaModifier;
#else
constexpr Qt::KeyboardModifier kKeepRatioModifier = Qt::ControlModifier;
#endif

QRectF toQRect(const OverlayRect& r) { return QRectF(r.x, r.y, r.width, r.height); }

// QPen counts dashes in units of its width (at least one pixel).
QPen dashedPen(double width, double dashPixels) {
  QPen pen(Qt::black, width, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
  double unit = std::max(width, 1.0);
  pen.setDashPattern({dashPixels / unit, dashPixels / unit});
  return pen;
}

Qt::CursorShape cursorShape(FrameCursor cursor) {
  switch (cursor) {
    case FrameCursor::W_RESIZE:
    case FrameCursor::E_RESIZE: return Qt::SizeHorCursor;
    case FrameCursor::N_RESIZE:
    case FrameCursor::S_RESIZE: return Qt::SizeVerCursor;
    case FrameCursor::NW_RESIZE:
    case FrameCursor::SE_RESIZE: return Qt::SizeFDiagCursor;
    case FrameCursor::NE_RESIZE:
    case FrameCursor::SW_RESIZE: return Qt::SizeBDiagCursor;
    case FrameCursor::OPEN_HAND: return Qt::OpenHandCursor;
    case FrameCursor::CLOSED_HAND: return Qt::ClosedHandCursor;
    case FrameCursor::DEFAULT: break;
  }
  return Qt::ArrowCursor;
}

}  // namespace

PageView::PageView(QWidget* parent) : QWidget(parent) {
  // Hover zones need move events without a pressed button.
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PageView::setData(PageViewData data) {
  bool resized = data.canvasSize != data_.canvasSize;
  data_ = std::move(data);
  resetDrag();
  setFrameCursor(FrameCursor::DEFAULT);
  if (resized) {
    // The canvas plus its anchors: a scroll area that does not resize its content shows
    // scroll bars from this size, one that does keeps at least this size.
    setMinimumSize(sizeHint());
    resize(sizeHint());
    updateGeometry();
  }
  update();
}

QColor PageView::fillColor(PageViewData::PageKind kind) {
  switch (kind) {
    case PageViewData::PageKind::EXCLUDED: return kExcludePageColor;
    case PageViewData::PageKind::CUSTOM: return kCustomPageColor;
    case PageViewData::PageKind::NORMAL: break;
  }
  return kNormalPageColor;
}

OverlayGeometry PageView::overlayGeometry() const {
  return OverlayGeometry::of(borders().left, borders().top, data_.canvasSize.width(), data_.pageSize);
}

OverlayRect PageView::frameRect(int index) const {
  if (dragged_ && index == data_.selected) return *dragged_;
  return overlayGeometry().toOverlay(data_.frames.at(index));
}

QSize PageView::sizeHint() const {
  // The canvas's anchors on all four sides.
  return QSize(std::max(0, data_.canvasSize.width()) + 2 * borders().left,
               std::max(0, data_.canvasSize.height()) + 2 * borders().top);
}

bool PageView::isSelectable() const { return data_.kind != PageViewData::PageKind::EXCLUDED; }

bool PageView::hasSelectedFrame() const {
  return data_.selected >= 0 && static_cast<std::size_t>(data_.selected) < data_.frames.size();
}

double PageView::strokeWidth(int index) const { return index == data_.selected ? kSelectedOutline : kOutline; }

CanvasBounds PageView::canvasBounds() const {
  return CanvasBounds{static_cast<double>(borders().left), static_cast<double>(borders().top),
                      static_cast<double>(data_.canvasSize.width()), static_cast<double>(data_.canvasSize.height())};
}

int PageView::frameAt(const QPointF& point) const {
  std::vector<int> order = PageFrames::drawingOrder(static_cast<int>(data_.frames.size()), data_.selected);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if (FrameDrag::hits(frameRect(*it), strokeWidth(*it), point.x(), point.y())) return *it;
  }
  return -1;
}

void PageView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), kBackgroundColor);
  const PageCanvas::Borders b = borders();
  const QRectF canvas(b.left, b.top, data_.canvasSize.width(), data_.canvasSize.height());
  if (!data_.image.isNull() && !canvas.isEmpty()) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform, canvas.size() != QSizeF(data_.image.size()));
    painter.drawImage(canvas, data_.image, QRectF(data_.image.rect()));
  }

  painter.setRenderHint(QPainter::Antialiasing);
  const QColor fill = fillColor(data_.kind);
  for (int i : PageFrames::drawingOrder(static_cast<int>(data_.frames.size()), data_.selected)) {
    const QRectF r = toQRect(frameRect(i));
    const double outline = strokeWidth(i);
    painter.save();
    // The opacity covers fill and outline as one; the outline lies outside the shape, so the
    // two never overlap and one opacity per primitive gives the same picture.
    painter.setOpacity(i >= 1 ? kCropFrameOpacity : kBoundsFrameOpacity);
    painter.fillRect(r, fill);
    painter.setPen(dashedPen(outline, kOutlineDash));
    painter.setBrush(Qt::NoBrush);
    const double half = outline / 2;
    painter.drawRect(r.adjusted(-half, -half, half, half));
    painter.restore();

    painter.setPen(Qt::black);
    painter.drawText(QRectF(r.topLeft(), QSizeF(1e6, 1e6)), Qt::AlignLeft | Qt::AlignTop,
                     QString::fromStdString(i == 0 ? std::string(FramesTable::BOUNDS_ROW_TEXT) : "#" + std::to_string(i)));
    if (i >= 1 && data_.frames[i].getSplit().value_or(false)) {
      painter.setPen(dashedPen(kSplitLineWidth, kSplitLineDash));
      const double middle = r.y() + r.height() / 2;
      painter.drawLine(QPointF(r.x(), middle), QPointF(r.right(), middle));
    }
  }
}

void PageView::mousePressEvent(QMouseEvent* event) {
  if (pressed_ || pressedOther_ >= 0) {
    event->accept();  // another button during a gesture
    return;
  }
  const QPointF point = event->position();
  // Frames of an excluded page react to nothing.
  int index = isSelectable() ? frameAt(point) : -1;
  if (index < 0) {
    event->ignore();
    return;
  }
  event->accept();
  if (index != data_.selected) {
    pressedOther_ = index;
    return;
  }
  updateHover(point);
  pressed_ = true;
  dragging_ = true;
  if (cursor_ == FrameCursor::OPEN_HAND) setFrameCursor(FrameCursor::CLOSED_HAND);
  prev_ = point;
  dragged_ = frameRect(index);
}

void PageView::mouseMoveEvent(QMouseEvent* event) {
  const QPointF point = event->position();
  if ((pressed_ || pressedOther_ >= 0) && event->buttons() == Qt::NoButton) {
    // The release went elsewhere (a popup took it): the gesture is over and stores nothing.
    resetDrag();
    update();
  }
  if (pressed_) {
    event->accept();
    if (!dragging_ || cursor_ == FrameCursor::DEFAULT) return;
    OverlayRect moved = FrameDrag::dragRectangle(FrameDrag::dragModeOf(cursor_),
                                                 event->modifiers().testFlag(kKeepRatioModifier), point.x(),
                                                 point.y(), prev_.x(), prev_.y(), *dragged_, canvasBounds());
    dragged_ = moved;
    update();
    if (FrameDrag::hits(moved, kSelectedOutline, point.x(), point.y())) {
      prev_ = point;
    } else {
      // Held back at a limit, the frame lost the pointer: the drag ends here; the release
      // still stores where it stopped.
      dragging_ = false;
      setFrameCursor(FrameCursor::DEFAULT);
    }
    return;
  }
  if (event->buttons() == Qt::NoButton) updateHover(point);
  event->ignore();
}

void PageView::mouseReleaseEvent(QMouseEvent* event) {
  const QPointF point = event->position();
  if (pressedOther_ >= 0) {
    event->accept();
    int index = pressedOther_;
    pressedOther_ = -1;
    if (frameAt(point) == index) emit frameSelectionRequested(index);
    return;
  }
  if (!pressed_) {
    event->ignore();
    return;
  }
  event->accept();
  pressed_ = false;
  dragging_ = false;
  const int index = data_.selected;
  if (!dragged_ || !hasSelectedFrame()) {
    resetDrag();
    return;
  }
  std::optional<data::FrameData> frame = overlayGeometry().released(*dragged_, data_.frames[index]);
  if (!frame) {
    // Nothing visible changed: the frame goes back where the project has it.
    resetDrag();
    update();
    return;
  }
  // The dragged rectangle stays drawn until the main window sets the stored data again.
  emit frameReleased(index, *frame);
}

void PageView::leaveEvent(QEvent* event) {
  if (!dragging_) setFrameCursor(FrameCursor::DEFAULT);
  QWidget::leaveEvent(event);
}

void PageView::contextMenuEvent(QContextMenuEvent* event) {
  // The menu comes with the right button's press and takes its release: a press on a frame
  // must not go on as a drag once the menu has closed.
  resetDrag();
  update();
  // A right click is a click too: the frame under it is selected before the menu opens, so that
  // the menu's frame commands act on it.
  if (event->reason() == QContextMenuEvent::Mouse && isSelectable()) {
    const int index = frameAt(event->pos());
    if (index >= 0 && index != data_.selected) emit frameSelectionRequested(index);
  }
  // In this widget's own coordinates, so that a scrolled view still finds the page.
  event->accept();
  if (PageCanvas::isOnPage(borders(), data_.canvasSize.width(), data_.canvasSize.height(), event->pos().x(),
                           event->pos().y())) {
    emit pageContextMenuRequested(event->globalPos());
  }
}

void PageView::updateHover(const QPointF& point) {
  FrameCursor cursor = FrameCursor::DEFAULT;
  if (isSelectable() && hasSelectedFrame() && frameAt(point) == data_.selected) {
    cursor = FrameDrag::hoverCursor(frameRect(data_.selected), point.x(), point.y());
  }
  setFrameCursor(cursor);
}

void PageView::setFrameCursor(FrameCursor cursor) {
  cursor_ = cursor;
  if (cursor == FrameCursor::DEFAULT) {
    unsetCursor();
  } else {
    setCursor(cursorShape(cursor));
  }
}

void PageView::resetDrag() {
  pressed_ = false;
  dragging_ = false;
  dragged_.reset();
  pressedOther_ = -1;
}

}  // namespace folivex::tool
