/*
 * Supplies the built-in reader screens and the record's copying, comparing and description. A
 * default reader takes its type's title as its name and points at the profile object in the static
 * table; clone() is the step that gives a reader a screen of its own. Equality, hash and text go
 * through the shared field helpers.
 */
#include "tool/ReaderSettings.h"

#include "data/RecordSupport.h"

namespace folivex::data {
const zef::lang::EnumInfo& EnumTraits<tool::ReaderSettings::ReaderType>::info() {
  // Titles go by position in ReaderType, CUSTOM last; the default reader's name is the first,
  // "Kindle Paperwhite 4-10th Gen".
  static const zef::lang::EnumInfo info{
      "ReaderType",
      {"KINDLE_PAPERWHITE_4_10", "KINDLE_PAPERWHITE_11", "KINDLE_PAPERWHITE_12", "KOBO_KLARA", "XTEINK_3", "XTEINK_4",
       "CUSTOM"},
      {"Kindle Paperwhite 4-10th Gen", "Kindle Paperwhite 11th Gen", "Kindle Paperwhite 12th Gen", "Kobo Klara",
       "XTEINK 3", "XTEINK 4", "Custom"}};
  return info;
}
}  // namespace folivex::data

namespace folivex::tool {

using data::CropSettings;
using zef::lang::Decimal;

namespace {

// The sizes are given as text, so that a value such as 3.57 is not rounded to a binary double
// before it is parsed.
std::shared_ptr<CropSettings> profile(const char* width, const char* height, const char* margins, int density) {
  return std::make_shared<CropSettings>(Decimal::parse(width), Decimal::parse(height), Decimal::parse(margins),
                                        CropSettings::Rotation::COUNTERCLOCKWISE, density);
}

}  // namespace

std::string toString(ReaderSettings::ReaderType v) { return data::enumTitle(v); }

const std::map<ReaderSettings::ReaderType, std::shared_ptr<CropSettings>>& ReaderSettings::READERS_CROP_SETTINGS() {
  static const std::map<ReaderType, std::shared_ptr<CropSettings>> table{
      {ReaderType::KINDLE_PAPERWHITE_4_10, profile("3.57", "4.83", "0.03", 300)},
      {ReaderType::KINDLE_PAPERWHITE_11, profile("4.12", "5.49", "0.03", 300)},
      {ReaderType::KINDLE_PAPERWHITE_12, profile("4.21", "5.60", "0.03", 300)},
      {ReaderType::KOBO_KLARA, profile("3.60", "4.80", "0.03", 300)},
      {ReaderType::XTEINK_3, profile("2.04", "3.05", "0.02", 259)},
      {ReaderType::XTEINK_4, profile("2.19", "3.65", "0.02", 219)},
  };
  return table;
}

std::shared_ptr<CropSettings> ReaderSettings::readerCropSettings(ReaderType type) {
  const auto& table = READERS_CROP_SETTINGS();
  // The table has no CUSTOM entry, so the search reaches end() for it; callers must test the
  // result before using it.
  auto it = table.find(type);
  return it == table.end() ? nullptr : it->second;
}

ReaderSettings::ReaderSettings()
    : readerType_(ReaderType::KINDLE_PAPERWHITE_4_10),
      readerName_(data::enumTitle(ReaderType::KINDLE_PAPERWHITE_4_10)),
      cropSettings_(readerCropSettings(ReaderType::KINDLE_PAPERWHITE_4_10)) {}

ReaderSettings::Builder ReaderSettings::builder() { return Builder(); }
// The builder shares this reader's screen object: a change made in place through one shows in the
// other.
ReaderSettings::Builder ReaderSettings::toBuilder() const { return Builder(*this); }

std::shared_ptr<ReaderSettings> ReaderSettings::clone() const {
  // A reader without a screen stays without one; otherwise the copy gets its own, so editing it
  // leaves a built-in profile as it was.
  return std::make_shared<ReaderSettings>(readerType_, readerName_, cropSettings_ ? cropSettings_->clone() : nullptr);
}

bool ReaderSettings::operator==(const ReaderSettings& other) const { return data::detail::fieldsEqual(*this, other); }
std::int32_t ReaderSettings::hashCode() const { return data::detail::fieldsHash(*this); }
std::string ReaderSettings::toString() const { return data::detail::fieldsToString("ReaderSettings", *this); }

const zef::lang::BeanInfo& ReaderSettings::beanInfo() const {
  static const zef::lang::BeanInfo info("ReaderSettings", data::detail::fieldProperties<ReaderSettings>());
  return info;
}

std::ostream& operator<<(std::ostream& out, const ReaderSettings& settings) { return out << settings.toString(); }

}  // namespace folivex::tool
