/*
 * Defines the default screen, the titles of its rotation, and the record operations, which work
 * through the shared field helpers. Values are stored as given, with no range check.
 */
#include "data/CropSettings.h"

#include "data/RecordSupport.h"

namespace folivex::data {

// Names and titles must stay in the order of the enumerators.
const zef::lang::EnumInfo& EnumTraits<CropSettings::Rotation>::info() {
  static const zef::lang::EnumInfo info{"Rotation", {"COUNTERCLOCKWISE", "CLOCKWISE"},
                                        {"Counterclockwise", "Clockwise"}};
  return info;
}

std::string toString(CropSettings::Rotation v) { return enumTitle(v); }

// The decimals are parsed from text rather than converted from floating point, so 0.10 keeps its
// two decimal places and 3.57 is exact.
CropSettings::CropSettings()
    : displayWidth_(Decimal::parse("3.57")),
      displayHeight_(Decimal::parse("4.83")),
      displayMargins_(Decimal::parse("0.10")),
      displayRotation_(Rotation::COUNTERCLOCKWISE),
      displayDensity_(300) {}

// Takes plain values, so a record made this way has no null field until a setter clears one.
CropSettings::CropSettings(Decimal displayWidth, Decimal displayHeight, Decimal displayMargins,
                           Rotation displayRotation, std::int32_t displayDensity)
    : displayWidth_(displayWidth),
      displayHeight_(displayHeight),
      displayMargins_(displayMargins),
      displayRotation_(displayRotation),
      displayDensity_(displayDensity) {}

CropSettings::Builder CropSettings::builder() { return Builder(); }
CropSettings::Builder CropSettings::toBuilder() const { return Builder(*this); }

bool CropSettings::operator==(const CropSettings& other) const { return detail::fieldsEqual(*this, other); }
std::int32_t CropSettings::hashCode() const { return detail::fieldsHash(*this); }
std::string CropSettings::toString() const { return detail::fieldsToString("CropSettings", *this); }

const zef::lang::BeanInfo& CropSettings::beanInfo() const {
  // Created once, on the first call, and shared by all instances.
  static const zef::lang::BeanInfo info("CropSettings", detail::fieldProperties<CropSettings>());
  return info;
}

std::ostream& operator<<(std::ostream& out, const CropSettings& settings) { return out << settings.toString(); }

}  // namespace folivex::data
