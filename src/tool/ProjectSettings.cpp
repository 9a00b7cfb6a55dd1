/*
 * Hands the settings record to shared field helpers for equality, hash, text and bean description,
 * while the zoom kinds get their titles from one static table.
 */
#include "tool/ProjectSettings.h"

#include "data/RecordSupport.h"

namespace folivex::data {
const zef::lang::EnumInfo& EnumTraits<tool::ProjectSettings::ZoomType>::info() {
  // Names and titles are matched to the enum by position, so all three lists keep one order:
  // FIT_PAGE has the value 2 and takes the third title, "Fit Page". A constant added or moved in
  // the enum must be changed here too.
  static const zef::lang::EnumInfo info{"ZoomType",
                                        {"PERCENTAGE", "ACTUAL", "FIT_PAGE", "FIT_WIDTH", "FIT_HEIGHT"},
                                        {"Percentage", "Actual Size", "Fit Page", "Fit Width", "Fit Height"}};
  return info;
}
}  // namespace folivex::data

namespace folivex::tool {

std::string toString(ProjectSettings::ZoomType v) { return data::enumTitle(v); }

ProjectSettings::Builder ProjectSettings::builder() { return Builder(); }
ProjectSettings::Builder ProjectSettings::toBuilder() const { return Builder(*this); }

bool ProjectSettings::operator==(const ProjectSettings& other) const { return data::detail::fieldsEqual(*this, other); }
std::int32_t ProjectSettings::hashCode() const { return data::detail::fieldsHash(*this); }
std::string ProjectSettings::toString() const { return data::detail::fieldsToString("ProjectSettings", *this); }

const zef::lang::BeanInfo& ProjectSettings::beanInfo() const {
  static const zef::lang::BeanInfo info("ProjectSettings", data::detail::fieldProperties<ProjectSettings>());
  return info;
}

std::ostream& operator<<(std::ostream& out, const ProjectSettings& settings) { return out << settings.toString(); }

}  // namespace folivex::tool
