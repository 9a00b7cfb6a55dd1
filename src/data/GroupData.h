#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>

#include "data/PageData.h"
#include "data/PagesRange.h"
#include "data/Record.h"

namespace folivex::data {

// A named group of pages sharing a front layout and, under front/back mode, a back layout.
class GroupData : public zef::lang::Bean {
 public:
  static constexpr const char* GENERAL_GROUP_NAME = "< GENERAL >";

  explicit GroupData(ZeroFields) {}
  // All four values are required (backPageData may be the empty optional).
  GroupData(std::string name, std::shared_ptr<PagesRange> pagesRange, std::shared_ptr<PageData> pageData,
            OptionalPtr<PageData> backPageData);

  class Builder;
  static Builder builder();
  Builder toBuilder() const;

  const std::optional<std::string>& getName() const { return name_; }
  void setName(std::optional<std::string> v) { name_ = std::move(v); }
  const std::shared_ptr<PagesRange>& getPagesRange() const { return pagesRange_; }
  void setPagesRange(std::shared_ptr<PagesRange> v) { pagesRange_ = std::move(v); }
  const std::shared_ptr<PageData>& getPageData() const { return pageData_; }
  void setPageData(std::shared_ptr<PageData> v) { pageData_ = std::move(v); }
  const OptionalPtr<PageData>& getBackPageData() const { return backPageData_; }
  void setBackPageData(OptionalPtr<PageData> v) { backPageData_ = std::move(v); }
  // The compact text of the range, for the groups table.
  std::string getPages() const { return pagesRange_ ? pagesRange_->toString() : std::string(); }

  // Copies of the range and both layouts (a missing field stays missing).
  std::shared_ptr<GroupData> clone() const;

  bool operator==(const GroupData& other) const;
  std::int32_t hashCode() const;
  std::string toString() const;
  const zef::lang::BeanInfo& beanInfo() const override;

  static constexpr auto fields() {
    return std::make_tuple(field("name", &GroupData::name_),
                           field("pagesRange", &GroupData::pagesRange_, kFieldRequired),
                           field("pageData", &GroupData::pageData_, kFieldRequired),
                           field("backPageData", &GroupData::backPageData_));
  }

 private:
  std::optional<std::string> name_;
  std::shared_ptr<PagesRange> pagesRange_;
  std::shared_ptr<PageData> pageData_;
  OptionalPtr<PageData> backPageData_;
};

// No defaults; build() fails on a field that was not given, like the constructor.
class GroupData::Builder {
 public:
  Builder& name(std::string v) { name_ = std::move(v); return *this; }
  Builder& pagesRange(std::shared_ptr<PagesRange> v) { pagesRange_ = std::move(v); return *this; }
  Builder& pageData(std::shared_ptr<PageData> v) { pageData_ = std::move(v); return *this; }
  Builder& backPageData(OptionalPtr<PageData> v) { backPageData_ = std::move(v); return *this; }
  std::shared_ptr<GroupData> build() const {
    return std::make_shared<GroupData>(requireNonNull(name_, "name").value(), pagesRange_, pageData_, backPageData_);
  }

 private:
  std::optional<std::string> name_;
  std::shared_ptr<PagesRange> pagesRange_;
  std::shared_ptr<PageData> pageData_;
  OptionalPtr<PageData> backPageData_;
};

inline GroupData::Builder GroupData::builder() { return Builder(); }
inline GroupData::Builder GroupData::toBuilder() const {
  Builder b;
  if (name_) b.name(*name_);
  return b.pagesRange(pagesRange_).pageData(pageData_).backPageData(backPageData_);
}

std::ostream& operator<<(std::ostream& out, const GroupData& group);

}  // namespace folivex::data
