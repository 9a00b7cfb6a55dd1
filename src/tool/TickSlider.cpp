/*
 * Maps integer slider positions to values on a scale and paints labels under the groove. A value
 * set from code is kept in exact_ beside the nearest position, and tickValue prefers it; a
 * position change from elsewhere clears it. Both routes end in tickValueChanged, with showing_
 * telling them apart.
 */
#include "tool/TickSlider.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <algorithm>

namespace folivex::tool {

TickSlider::TickSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
  connect(this, &QSlider::valueChanged, this, &TickSlider::onPositionChanged);
}

void TickSlider::setLowestValue(double value) { lowest_ = value; }
void TickSlider::setHighestValue(double value) { highest_ = value; }

void TickSlider::setLabelInterval(int interval) {
  labelInterval_ = interval;
  updateGeometry();
  update();
}

// Built anew on each call, so changed bounds or positions take effect at once. Scale positions
// count from 0, hence the minimum() offsets in the callers.
SliderScale TickSlider::scale() const { return SliderScale(lowest_, highest_, maximum() - minimum()); }

double TickSlider::tickValue() const { return exact_ ? *exact_ : scale().valueAt(value() - minimum()); }

void TickSlider::setTickValue(double value) {
  const double before = tickValue();
  exact_ = value;
  // setValue emits valueChanged synchronously. Without this flag onPositionChanged would clear
  // exact_ and report the rounded tick instead of the value.
  showing_ = true;
  setValue(minimum() + scale().positionOf(value));
  showing_ = false;
  // Compares values, not positions: going from 62 to 62.5 is reported even if the handle stays
  // put.
  if (before != value) emit tickValueChanged(value);
}

void TickSlider::onPositionChanged(int) {
  if (showing_) return;
  exact_.reset();
  emit tickValueChanged(tickValue());
}

int TickSlider::labelHeight() const { return labelInterval_ > 0 ? fontMetrics().height() : 0; }

QSize TickSlider::sizeHint() const { return QSlider::sizeHint() + QSize(0, labelHeight()); }

QSize TickSlider::minimumSizeHint() const { return QSlider::minimumSizeHint() + QSize(0, labelHeight()); }

// The slider itself takes the area above the labels, for painting and for hit tests alike.
void TickSlider::initStyleOption(QStyleOptionSlider* option) const {
  QSlider::initStyleOption(option);
  option->rect.setHeight(option->rect.height() - labelHeight());
}

void TickSlider::paintEvent(QPaintEvent* event) {
  QSlider::paintEvent(event);
  // An interval of 0 would also keep the loop below from advancing.
  if (labelInterval_ <= 0 || orientation() != Qt::Horizontal) return;
  QStyleOptionSlider option;
  initStyleOption(&option);
  const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
  const int handle = style()->pixelMetric(QStyle::PM_SliderLength, &option, this);
  const int span = groove.width() - handle;
  QPainter painter(this);
  const QFontMetrics metrics = fontMetrics();
  const SliderScale ticks = scale();
  for (int position = minimum(); position <= maximum(); position += labelInterval_) {
    // The handle's centre travels span pixels, starting half a handle into the groove. With a
    // groove 210 wide at 0 and a handle of 10, position 50 of 0..100 lies at 5 + 100 = 105.
    const int x = groove.x() + handle / 2 +
                  QStyle::sliderPositionFromValue(minimum(), maximum(), position, span, option.upsideDown);
    const QString text = QString::number(ticks.valueAt(position - minimum()), 'g', 6);
    const int width = metrics.horizontalAdvance(text);
    // End labels shift inwards to stay inside the widget. The inner max keeps the upper limit from
    // going below 0, which std::clamp does not allow, when a label is wider than the widget.
    const int left = std::clamp(x - width / 2, 0, std::max(0, this->width() - width));
    painter.drawText(QRect(left, option.rect.bottom() + 1, width, labelHeight()), Qt::AlignCenter, text);
  }
}

}  // namespace folivex::tool
