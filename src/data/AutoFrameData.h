/*
 * Holds the two numbers that steer automatic framing, as a bean with defaults, a builder and a
 * field table. Values enter by constructor, setter or builder without being checked, and
 * Utils::autoFrame() passes them to the framing engine.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>

#include "data/Record.h"

namespace folivex::data {

// Parameters of automatic framing for one layout (not validated: a file may hold any value).
class AutoFrameData : public zef::lang::Bean {
 public:
  static constexpr std::int32_t kDefaultLinesPerPage = 42;
  static constexpr double kDefaultFrameMergingLevel = 60.0;

  AutoFrameData() = default;
  // Sets both numbers to 0 explicitly, because the member initialisers would otherwise supply 42
  // and 60.0.
  explicit AutoFrameData(ZeroFields) : linesPerPage_(0), frameMergingLevel_(0) {}
  AutoFrameData(std::int32_t linesPerPage, double frameMergingLevel)
      : linesPerPage_(linesPerPage), frameMergingLevel_(frameMergingLevel) {}

  class Builder;
  static Builder builder();
  Builder toBuilder() const;

  std::int32_t getLinesPerPage() const { return linesPerPage_; }
  double getFrameMergingLevel() const { return frameMergingLevel_; }
  void setLinesPerPage(std::int32_t v) { linesPerPage_ = v; }
  void setFrameMergingLevel(double v) { frameMergingLevel_ = v; }

  std::shared_ptr<AutoFrameData> clone() const { return std::make_shared<AutoFrameData>(*this); }

  bool operator==(const AutoFrameData& other) const;
  std::int32_t hashCode() const;
  std::string toString() const;
  const zef::lang::BeanInfo& beanInfo() const override;

  // Pairs each name with its member. The record helpers get at the private members through this
  // table, so a new member needs an entry here.
  static constexpr auto fields() {
    return std::make_tuple(field("linesPerPage", &AutoFrameData::linesPerPage_),
                           field("frameMergingLevel", &AutoFrameData::frameMergingLevel_));
  }

 private:
  std::int32_t linesPerPage_ = kDefaultLinesPerPage;
  double frameMergingLevel_ = kDefaultFrameMergingLevel;
};

// Unset values take 42 and 60.0.
class AutoFrameData::Builder {
 public:
  Builder() = default;
  // Starts from a copy, so toBuilder() leaves its source unchanged.
  explicit Builder(const AutoFrameData& from) : data_(from) {}
  Builder& linesPerPage(std::int32_t v) { data_.linesPerPage_ = v; return *this; }
  Builder& frameMergingLevel(double v) { data_.frameMergingLevel_ = v; return *this; }
  // Copies the collected values, so one builder can build several independent objects and be
  // changed in between.
  std::shared_ptr<AutoFrameData> build() const { return std::make_shared<AutoFrameData>(data_); }

 private:
  AutoFrameData data_;
};

inline AutoFrameData::Builder AutoFrameData::builder() { return Builder(); }
inline AutoFrameData::Builder AutoFrameData::toBuilder() const { return Builder(*this); }

std::ostream& operator<<(std::ostream& out, const AutoFrameData& data);

}  // namespace folivex::data
