/*
 * Supplies the names and titles of the export enumerations, and the construction, building and
 * record operations of the export options. Comparison, hashing, text and bean description go
 * through the shared helpers. The builder cooperates with toBuilder() by a flag that decides
 * whether a build keeps the range it holds or makes a new one.
 */
#include "data/CropData.h"

#include "data/RecordSupport.h"

namespace folivex::data {

namespace {

zef::lang::EnumInfo makeEnum(std::string typeName, std::vector<std::string> names, std::vector<std::string> titles) {
  return zef::lang::EnumInfo{std::move(typeName), std::move(names), std::move(titles)};
}

}  // namespace

// In these tables names and titles are parallel lists in the order of the enumerators; a new
// enumerator needs an entry at the same position in both.
const zef::lang::EnumInfo& EnumTraits<CropData::OutputFormat>::info() {
  static const auto info = makeEnum("OutputFormat", {"PDF", "EPUB"}, {"PDF", "EPUB"});
  return info;
}
const zef::lang::EnumInfo& EnumTraits<CropData::ImageType>::info() {
  static const auto info = makeEnum("ImageType", {"COLOR", "MONOCHROME", "BLACK_AND_WHITE"},
                                    {"Color", "Monochrome", "Black and White"});
  return info;
}
const zef::lang::EnumInfo& EnumTraits<CropData::FramesOrientation>::info() {
  static const auto info = makeEnum("FramesOrientation", {"DEFAULT", "AUTO", "PORTRAIT", "LANDSCAPE"},
                                    {"Default", "Auto", "Portrait", "Landscape"});
  return info;
}
const zef::lang::EnumInfo& EnumTraits<CropData::FramesScaling>::info() {
  static const auto info = makeEnum("FramesScaling", {"FIT", "FILL"}, {"Fit page", "Fill page"});
  return info;
}

std::string toString(CropData::OutputFormat v) { return enumTitle(v); }
std::string toString(CropData::ImageType v) { return enumTitle(v); }
std::string toString(CropData::FramesOrientation v) { return enumTitle(v); }
std::string toString(CropData::FramesScaling v) { return enumTitle(v); }

// Undoes the non-zero member initialisers, such as PDF or thickenImages_ being true. Members not
// listed here are already null or false by default, the limit range included.
CropData::CropData(ZeroFields)
    : outputFormat_(),
      imageType_(),
      thickenImages_(false),
      generateTableOfContents_(false),
      framesOrientation_(),
      framesScaling_() {}

CropData::Builder CropData::builder() { return Builder(); }

CropData::Builder CropData::toBuilder() const {
  Builder b(*this);
  // Without this, build() would swap the copied range for an empty one. A null range in the source
  // is kept as null too.
  b.rangeGiven_ = true;
  return b;
}

std::shared_ptr<CropData> CropData::Builder::build() const {
  // This copy still shares data_'s range, so the next line replaces it; otherwise all objects from
  // one builder would edit the same range.
  auto data = std::make_shared<CropData>(data_);
  if (!rangeGiven_) data->limitPagesRange_ = std::make_shared<PagesRange>();
  return data;
}

bool CropData::operator==(const CropData& other) const { return detail::fieldsEqual(*this, other); }
std::int32_t CropData::hashCode() const { return detail::fieldsHash(*this); }
std::string CropData::toString() const { return detail::fieldsToString("CropData", *this); }

const zef::lang::BeanInfo& CropData::beanInfo() const {
  static const zef::lang::BeanInfo info("CropData", detail::fieldProperties<CropData>());
  return info;
}

std::ostream& operator<<(std::ostream& out, const CropData& data) { return out << data.toString(); }

}  // namespace folivex::data
