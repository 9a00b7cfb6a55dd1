#pragma once

#include <QSlider>
#include <optional>

#include "tool/logic/SliderScale.h"

namespace folivex::tool {

// A slider that snaps to ticks: its integer positions minimum() .. maximum() are the ticks of
// the scale lowestValue .. highestValue, so every move by the user (drag, click, keys) lands
// on a tick. tickValue is the value it edits: a value set from code that lies between ticks
// (a merging level of 62.5 read from a file) is shown at the nearest tick but kept exactly
// until the user moves the slider. With labelInterval n > 0, every n-th tick is labelled.
class TickSlider : public QSlider {
  Q_OBJECT
  Q_PROPERTY(double lowestValue READ lowestValue WRITE setLowestValue)
  Q_PROPERTY(double highestValue READ highestValue WRITE setHighestValue)
  Q_PROPERTY(int labelInterval READ labelInterval WRITE setLabelInterval)
  Q_PROPERTY(double tickValue READ tickValue WRITE setTickValue NOTIFY tickValueChanged USER true)

 public:
  explicit TickSlider(QWidget* parent = nullptr);

  double lowestValue() const { return lowest_; }
  void setLowestValue(double value);
  double highestValue() const { return highest_; }
  void setHighestValue(double value);
  int labelInterval() const { return labelInterval_; }
  void setLabelInterval(int interval);

  SliderScale scale() const;
  double tickValue() const;
  void setTickValue(double value);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void tickValueChanged(double value);

 protected:
  void initStyleOption(QStyleOptionSlider* option) const override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void onPositionChanged(int position);
  int labelHeight() const;

  double lowest_ = 0;
  double highest_ = 100;
  int labelInterval_ = 0;
  // The value set from code, while the user has not moved the slider.
  std::optional<double> exact_;
  bool showing_ = false;
};

}  // namespace folivex::tool
