/*
 * Compares, hashes, prints and describes the framing parameters through the shared record helpers.
 */
#include "data/AutoFrameData.h"

#include "data/RecordSupport.h"

namespace folivex::data {

bool AutoFrameData::operator==(const AutoFrameData& other) const { return detail::fieldsEqual(*this, other); }
std::int32_t AutoFrameData::hashCode() const { return detail::fieldsHash(*this); }
std::string AutoFrameData::toString() const { return detail::fieldsToString("AutoFrameData", *this); }

const zef::lang::BeanInfo& AutoFrameData::beanInfo() const {
  // Built on the first call and kept until the program ends, so the returned reference may be
  // held.
  static const zef::lang::BeanInfo info("AutoFrameData", detail::fieldProperties<AutoFrameData>());
  return info;
}

std::ostream& operator<<(std::ostream& out, const AutoFrameData& data) { return out << data.toString(); }

}  // namespace folivex::data
