/*
 * Keeps a page number, an optional zoom kind and an optional zoom percentage, stored as given
 * without range checks. One list of member pointers, fields(), pairs each of them with its
 * property name. The nested builder fills a private record of its own and hands out copies of it.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>

#include "data/Record.h"
#include "zef/lang/Decimal.h"

namespace folivex::tool {

// The view state of one project: page shown, zoom kind and zoom percentage.
class ProjectSettings : public zef::lang::Bean {
 public:
  enum class ZoomType { PERCENTAGE, ACTUAL, FIT_PAGE, FIT_WIDTH, FIT_HEIGHT };
  using Decimal = zef::lang::Decimal;

  class Builder;

  // Page 1, PERCENTAGE, 100 (no decimal places).
  ProjectSettings() = default;
  // Overrides the member initialisers: the page becomes 0 and both zoom values are empty, where
  // the default constructor gives 1, PERCENTAGE and 100.
  explicit ProjectSettings(data::ZeroFields) : pageNumber_(0), zoomType_(), zoomPercentage_() {}

  static Builder builder();
  Builder toBuilder() const;

  std::int32_t getPageNumber() const { return pageNumber_; }
  void setPageNumber(std::int32_t v) { pageNumber_ = v; }
  const std::optional<ZoomType>& getZoomType() const { return zoomType_; }
  void setZoomType(std::optional<ZoomType> v) { zoomType_ = v; }
  const std::optional<Decimal>& getZoomPercentage() const { return zoomPercentage_; }
  void setZoomPercentage(std::optional<Decimal> v) { zoomPercentage_ = v; }

  std::shared_ptr<ProjectSettings> clone() const { return std::make_shared<ProjectSettings>(*this); }

  bool operator==(const ProjectSettings& other) const;
  std::int32_t hashCode() const;
  std::string toString() const;
  const zef::lang::BeanInfo& beanInfo() const override;

  static constexpr auto fields() {
    // A new member needs an entry here; the private members can be named because this is a member
    // function.
    return std::make_tuple(data::field("pageNumber", &ProjectSettings::pageNumber_),
                           data::field("zoomType", &ProjectSettings::zoomType_),
                           data::field("zoomPercentage", &ProjectSettings::zoomPercentage_));
  }

 private:
  std::int32_t pageNumber_ = 1;
  std::optional<ZoomType> zoomType_ = ZoomType::PERCENTAGE;
  std::optional<Decimal> zoomPercentage_ = Decimal(100, 0);
};

// Starts from the defaults, not from empty fields: setting just page 5 builds page 5, PERCENTAGE,
// 100.
class ProjectSettings::Builder {
 public:
  Builder() = default;
  explicit Builder(const ProjectSettings& from) : data_(from) {}
  Builder& pageNumber(std::int32_t v) { data_.pageNumber_ = v; return *this; }
  Builder& zoomType(std::optional<ZoomType> v) { data_.zoomType_ = v; return *this; }
  Builder& zoomPercentage(std::optional<Decimal> v) { data_.zoomPercentage_ = v; return *this; }
  // Copies the record, so the builder can go on changing without touching what it has built.
  std::shared_ptr<ProjectSettings> build() const { return std::make_shared<ProjectSettings>(data_); }

 private:
  ProjectSettings data_;
};

std::string toString(ProjectSettings::ZoomType v);
std::ostream& operator<<(std::ostream& out, const ProjectSettings& settings);

}  // namespace folivex::tool

namespace folivex::data {
template <>
struct EnumTraits<tool::ProjectSettings::ZoomType> {
  static const zef::lang::EnumInfo& info();
};
}  // namespace folivex::data
