#include "data/GroupData.h"

#include "data/RecordSupport.h"

namespace folivex::data {

GroupData::GroupData(std::string name, std::shared_ptr<PagesRange> pagesRange, std::shared_ptr<PageData> pageData,
                     OptionalPtr<PageData> backPageData)
    : name_(std::move(name)),
      pagesRange_(requireNonNull(pagesRange, "pagesRange")),
      pageData_(requireNonNull(pageData, "pageData")),
      backPageData_(requireNonNull(backPageData, "backPageData")) {}

std::shared_ptr<GroupData> GroupData::clone() const {
  requireNonNull(name_, "name");
  requireNonNull(pagesRange_, "pagesRange");
  requireNonNull(pageData_, "pageData");
  requireNonNull(backPageData_, "backPageData");
  OptionalPtr<PageData> back =
      backPageData_->isPresent() ? Optional<PageData>::of(backPageData_->get()->clone()) : Optional<PageData>::empty();
  return std::make_shared<GroupData>(*name_, pagesRange_->clone(), pageData_->clone(), back);
}

bool GroupData::operator==(const GroupData& other) const { return detail::fieldsEqual(*this, other); }
std::int32_t GroupData::hashCode() const { return detail::fieldsHash(*this); }
std::string GroupData::toString() const { return detail::fieldsToString("GroupData", *this); }

const zef::lang::BeanInfo& GroupData::beanInfo() const {
  static const zef::lang::BeanInfo info = [] {
    auto properties = detail::fieldProperties<GroupData>();
    properties.push_back(detail::computedProperty("pages", &GroupData::getPages));
    return zef::lang::BeanInfo("GroupData", std::move(properties));
  }();
  return info;
}

std::ostream& operator<<(std::ostream& out, const GroupData& group) { return out << group.toString(); }

}  // namespace folivex::data
