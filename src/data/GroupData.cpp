/*
 * Builds, copies, compares and describes page groups. The constructor insists on its pointers, but
 * groups made through ZeroFields or changed by setters may hold null ones, so the copy tests each
 * pointer before following it.
 */
#include "data/GroupData.h"

#include "data/RecordSupport.h"

namespace folivex::data {

// An absent back layout has to come as an empty Optional, since a null pointer is refused like the
// other two. The name is a plain string and needs no check.
GroupData::GroupData(std::string name, std::shared_ptr<PagesRange> pagesRange, std::shared_ptr<PageData> pageData,
                     OptionalPtr<PageData> backPageData)
    : name_(std::move(name)),
      pagesRange_(requireNonNull(pagesRange, "pagesRange")),
      pageData_(requireNonNull(pageData, "pageData")),
      backPageData_(requireNonNull(backPageData, "backPageData")) {}

std::shared_ptr<GroupData> GroupData::clone() const {
  // A group read from a hand-made file may lack fields; the copy lacks the same ones, so
  // that the undo snapshot of such a project never fails.
  auto copy = std::make_shared<GroupData>(ZeroFields{});
  copy->name_ = name_;
  copy->pagesRange_ = pagesRange_ ? pagesRange_->clone() : nullptr;
  copy->pageData_ = pageData_ ? pageData_->clone() : nullptr;
  // Three states are kept apart: a null pointer stays null, an empty Optional stays empty, and a
  // present layout is cloned.
  if (backPageData_) {
    copy->backPageData_ = backPageData_->isPresent() ? Optional<PageData>::of(backPageData_->get()->clone())
                                                     : Optional<PageData>::empty();
  }
  return copy;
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
