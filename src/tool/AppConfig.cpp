/*
 * Leaves equality, hash, text and bean description of the configuration to the shared record
 * helpers, so no field is named here.
 */
#include "tool/AppConfig.h"

#include "data/RecordSupport.h"

namespace folivex::tool {

bool AppConfig::operator==(const AppConfig& other) const { return data::detail::fieldsEqual(*this, other); }
std::int32_t AppConfig::hashCode() const { return data::detail::fieldsHash(*this); }
std::string AppConfig::toString() const { return data::detail::fieldsToString("AppConfig", *this); }

const zef::lang::BeanInfo& AppConfig::beanInfo() const {
  // Built on the first call and shared by all instances.
  static const zef::lang::BeanInfo info("AppConfig", data::detail::fieldProperties<AppConfig>());
  return info;
}

std::ostream& operator<<(std::ostream& out, const AppConfig& config) { return out << config.toString(); }

}  // namespace folivex::tool
