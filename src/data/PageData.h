#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "data/AutoFrameData.h"
#include "data/FrameData.h"
#include "data/Record.h"
#include "geom/Rotation.h"

namespace folivex::data {

template <>
struct EnumTraits<geom::Rotation> {
  static const zef::lang::EnumInfo& info();
};

// One page layout: the user's extra quarter turn, the frames (frames[0] is the bounds frame,
// never exported; frames[1..] the crop frames in output order) and the framing parameters.
class PageData : public zef::lang::Bean {
 public:
  using Frames = std::vector<std::shared_ptr<FrameData>>;

  // R_0, no frames, default framing parameters.
  PageData() : autoFrameData_(std::make_shared<AutoFrameData>()) {}
  explicit PageData(ZeroFields) {}
  PageData(geom::Rotation rotation, std::shared_ptr<AutoFrameData> autoFrameData)
      : rotation_(rotation), autoFrameData_(std::move(autoFrameData)) {}

  class Builder;
  static Builder builder();
  // Rotation and the same AutoFrameData object; frames are not part of a builder.
  Builder toBuilder() const;

  geom::Rotation getRotation() const { return rotation_; }
  void setRotation(geom::Rotation v) { rotation_ = v; }
  // The live list, changed in place.
  Frames& getFrames() { return frames_; }
  const Frames& getFrames() const { return frames_; }
  const std::shared_ptr<AutoFrameData>& getAutoFrameData() const { return autoFrameData_; }
  void setAutoFrameData(std::shared_ptr<AutoFrameData> v) { autoFrameData_ = std::move(v); }

  // A new frame list of copied frames; the AutoFrameData object is shared with the source,
  // so the parameters of a copied layout are changed by replacing that object.
  std::shared_ptr<PageData> clone() const;

  bool operator==(const PageData& other) const;
  std::int32_t hashCode() const;
  std::string toString() const;
  const zef::lang::BeanInfo& beanInfo() const override;

  static constexpr auto fields() {
    return std::make_tuple(field("rotation", &PageData::rotation_, kFieldRequired),
                           field("frames", &PageData::frames_),
                           field("autoFrameData", &PageData::autoFrameData_));
  }

 private:
  geom::Rotation rotation_ = geom::Rotation::R_0;
  Frames frames_;
  std::shared_ptr<AutoFrameData> autoFrameData_;
};

// Unset values take R_0 and a new default AutoFrameData; the layout starts without frames.
class PageData::Builder {
 public:
  Builder& rotation(geom::Rotation v) { rotation_ = v; return *this; }
  Builder& autoFrameData(std::shared_ptr<AutoFrameData> v) { autoFrameData_ = std::move(v); return *this; }
  std::shared_ptr<PageData> build() const {
    return std::make_shared<PageData>(rotation_, autoFrameData_ ? autoFrameData_ : std::make_shared<AutoFrameData>());
  }

 private:
  geom::Rotation rotation_ = geom::Rotation::R_0;
  std::shared_ptr<AutoFrameData> autoFrameData_;
};

inline PageData::Builder PageData::builder() { return Builder(); }
inline PageData::Builder PageData::toBuilder() const { return Builder().rotation(rotation_).autoFrameData(autoFrameData_); }

std::ostream& operator<<(std::ostream& out, const PageData& page);

}  // namespace folivex::data
