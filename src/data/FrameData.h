#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>

#include "data/Record.h"
#include "zef/lang/Decimal.h"

namespace folivex::data {

// One frame rectangle in crop space, in points. split: true cuts the frame into an upper
// and a lower output page, false gives one page, absent marks a bounds frame.
class FrameData : public zef::lang::Bean {
 public:
  FrameData() = default;
  explicit FrameData(ZeroFields) {}
  FrameData(float x, float y, float width, float height, std::optional<bool> split)
      : x_(x), y_(y), width_(width), height_(height), split_(split) {}

  class Builder;
  static Builder builder();
  Builder toBuilder() const;

  float getX() const { return x_; }
  float getY() const { return y_; }
  float getWidth() const { return width_; }
  float getHeight() const { return height_; }
  const std::optional<bool>& getSplit() const { return split_; }
  void setX(float v) { x_ = v; }
  void setY(float v) { y_ = v; }
  void setWidth(float v) { width_ = v; }
  void setHeight(float v) { height_ = v; }
  void setSplit(std::optional<bool> v) { split_ = v; }

  // Points shown in inches: the quotient v / 72 in single precision, rounded half-up to
  // two decimal places (36 gives 0.50, 9 gives 0.13).
  static zef::lang::Decimal units(float v);
  zef::lang::Decimal getXU() const { return units(x_); }
  zef::lang::Decimal getYU() const { return units(y_); }
  zef::lang::Decimal getWidthU() const { return units(width_); }
  zef::lang::Decimal getHeightU() const { return units(height_); }

  std::shared_ptr<FrameData> clone() const { return std::make_shared<FrameData>(*this); }

  bool operator==(const FrameData& other) const;
  std::int32_t hashCode() const;
  std::string toString() const;
  const zef::lang::BeanInfo& beanInfo() const override;

  static constexpr auto fields() {
    return std::make_tuple(field("x", &FrameData::x_), field("y", &FrameData::y_),
                           field("width", &FrameData::width_), field("height", &FrameData::height_),
                           field("split", &FrameData::split_));
  }

 private:
  float x_ = 0;
  float y_ = 0;
  float width_ = 0;
  float height_ = 0;
  std::optional<bool> split_;
};

// No defaults: unset numbers are 0 and an unset split is absent.
class FrameData::Builder {
 public:
  Builder() = default;
  explicit Builder(const FrameData& from) : data_(from) {}
  Builder& x(float v) { data_.x_ = v; return *this; }
  Builder& y(float v) { data_.y_ = v; return *this; }
  Builder& width(float v) { data_.width_ = v; return *this; }
  Builder& height(float v) { data_.height_ = v; return *this; }
  Builder& split(std::optional<bool> v) { data_.split_ = v; return *this; }
  std::shared_ptr<FrameData> build() const { return std::make_shared<FrameData>(data_); }

 private:
  FrameData data_;
};

inline FrameData::Builder FrameData::builder() { return Builder(); }
inline FrameData::Builder FrameData::toBuilder() const { return Builder(*this); }

std::ostream& operator<<(std::ostream& out, const FrameData& frame);

}  // namespace folivex::data
