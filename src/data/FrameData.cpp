/*
 * Gives a frame its inch values, equality, hash, text and bean description. Equality, hash and
 * text are delegated to the shared record helpers, while the inch values are worked out from the
 * point fields at each call and never stored.
 */
#include "data/FrameData.h"

#include "data/RecordSupport.h"

namespace folivex::data {

zef::lang::Decimal FrameData::units(float v) { return zef::lang::Decimal::fromFloatHalfUp(v / 72.0f, 2); }

bool FrameData::operator==(const FrameData& other) const { return detail::fieldsEqual(*this, other); }
std::int32_t FrameData::hashCode() const { return detail::fieldsHash(*this); }
std::string FrameData::toString() const { return detail::fieldsToString("FrameData", *this); }

const zef::lang::BeanInfo& FrameData::beanInfo() const {
  // Built once, on the first call, and shared by every frame; the computed inch properties follow
  // those made from the fields.
  static const zef::lang::BeanInfo info = [] {
    auto properties = detail::fieldProperties<FrameData>();
    properties.push_back(detail::computedProperty("xU", &FrameData::getXU));
    properties.push_back(detail::computedProperty("yU", &FrameData::getYU));
    properties.push_back(detail::computedProperty("widthU", &FrameData::getWidthU));
    properties.push_back(detail::computedProperty("heightU", &FrameData::getHeightU));
    return zef::lang::BeanInfo("FrameData", std::move(properties));
  }();
  return info;
}

std::ostream& operator<<(std::ostream& out, const FrameData& frame) { return out << frame.toString(); }

}  // namespace folivex::data
