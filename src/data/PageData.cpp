/*
 * Supplies the enum description of rotations and the copying, comparison and bean description of
 * page layouts, which rest on the shared record helpers.
 */
#include "data/PageData.h"

#include "data/RecordSupport.h"

namespace folivex::data {

// Names and titles are filled in the same pass over kRotations, so equal indexes in both lists
// mean the same rotation.
const zef::lang::EnumInfo& EnumTraits<geom::Rotation>::info() {
  static const zef::lang::EnumInfo info = [] {
    zef::lang::EnumInfo e;
    e.typeName = "Rotation";
    for (geom::Rotation r : geom::kRotations) {
      e.names.emplace_back(geom::name(r));
      e.titles.push_back(geom::toString(r));
    }
    return e;
  }();
  return info;
}

std::shared_ptr<PageData> PageData::clone() const {
  auto copy = std::make_shared<PageData>(rotation_, autoFrameData_);
  copy->frames_.reserve(frames_.size());
  // Null entries are kept as null, so every frame keeps its index and frames[0] remains the bounds
  // frame.
  for (const auto& frame : frames_) copy->frames_.push_back(frame ? frame->clone() : nullptr);
  return copy;
}

bool PageData::operator==(const PageData& other) const { return detail::fieldsEqual(*this, other); }
std::int32_t PageData::hashCode() const { return detail::fieldsHash(*this); }
std::string PageData::toString() const { return detail::fieldsToString("PageData", *this); }

const zef::lang::BeanInfo& PageData::beanInfo() const {
  static const zef::lang::BeanInfo info("PageData", detail::fieldProperties<PageData>());
  return info;
}

std::ostream& operator<<(std::ostream& out, const PageData& page) { return out << page.toString(); }

}  // namespace folivex::data
