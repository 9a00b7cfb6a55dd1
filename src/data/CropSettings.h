/*
 * Describes the reading device's screen for which pages are framed. The measures and the rotation
 * are optional, because a record started with ZeroFields has none until they are filled in; the
 * density is a plain number. Utils::autoFrame() converts the margins to points and derives the
 * display's aspect from width and height.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>

#include "data/Record.h"
#include "zef/lang/Decimal.h"

namespace folivex::data {

// The reader's screen: size and margins in inches (decimals that keep their scale, so 0.1
// and 0.10 differ), the direction of the export's quarter turn, the density in dpi.
class CropSettings : public zef::lang::Bean {
 public:
  // Distinct from geom::Rotation, the page rotation that autoFrame() takes from the page's layout.
  enum class Rotation { COUNTERCLOCKWISE, CLOCKWISE };
  using Decimal = zef::lang::Decimal;

  class Builder;

  // 3.57 × 4.83 inches, margins 0.10, COUNTERCLOCKWISE, 300 dpi.
  CropSettings();
  // The empty body suffices: the optionals start null and the density has 0 as its initialiser.
  // The defaults are set only in the default constructor.
  explicit CropSettings(ZeroFields) {}
  CropSettings(Decimal displayWidth, Decimal displayHeight, Decimal displayMargins, Rotation displayRotation,
               std::int32_t displayDensity);

  static Builder builder();
  Builder toBuilder() const;

  // Empty in a record that lacks the value. autoFrame() unwraps width, height and margins with
  // value(), so any of them missing makes it throw once items were found on the page.
  const std::optional<Decimal>& getDisplayWidth() const { return displayWidth_; }
  const std::optional<Decimal>& getDisplayHeight() const { return displayHeight_; }
  const std::optional<Decimal>& getDisplayMargins() const { return displayMargins_; }
  const std::optional<Rotation>& getDisplayRotation() const { return displayRotation_; }
  std::int32_t getDisplayDensity() const { return displayDensity_; }
  // Can clear the value by passing an empty optional; the builder's methods can only replace it.
  void setDisplayWidth(std::optional<Decimal> v) { displayWidth_ = v; }
  void setDisplayHeight(std::optional<Decimal> v) { displayHeight_ = v; }
  void setDisplayMargins(std::optional<Decimal> v) { displayMargins_ = v; }
  void setDisplayRotation(std::optional<Rotation> v) { displayRotation_ = v; }
  void setDisplayDensity(std::int32_t v) { displayDensity_ = v; }

  // The members are held by value, so unlike CropData's clone this one shares no object with its
  // source.
  std::shared_ptr<CropSettings> clone() const { return std::make_shared<CropSettings>(*this); }

  bool operator==(const CropSettings& other) const;
  std::int32_t hashCode() const;
  std::string toString() const;
  const zef::lang::BeanInfo& beanInfo() const override;

  // Equality, hash, text and bean properties are driven by this table, so a new member must be
  // added here too.
  static constexpr auto fields() {
    return std::make_tuple(field("displayWidth", &CropSettings::displayWidth_),
                           field("displayHeight", &CropSettings::displayHeight_),
                           field("displayMargins", &CropSettings::displayMargins_),
                           field("displayRotation", &CropSettings::displayRotation_),
                           field("displayDensity", &CropSettings::displayDensity_));
  }

 private:
  std::optional<Decimal> displayWidth_;
  std::optional<Decimal> displayHeight_;
  std::optional<Decimal> displayMargins_;
  std::optional<Rotation> displayRotation_;
  std::int32_t displayDensity_ = 0;
};

// Starts from the default screen, or from a copied record when made by toBuilder(), so fields not
// given keep those values. Nulls in a copied record stay null unless replaced.
class CropSettings::Builder {
 public:
  Builder() = default;
  explicit Builder(const CropSettings& from) : data_(from) {}
  Builder& displayWidth(Decimal v) { data_.displayWidth_ = v; return *this; }
  Builder& displayHeight(Decimal v) { data_.displayHeight_ = v; return *this; }
  Builder& displayMargins(Decimal v) { data_.displayMargins_ = v; return *this; }
  Builder& displayRotation(Rotation v) { data_.displayRotation_ = v; return *this; }
  Builder& displayDensity(std::int32_t v) { data_.displayDensity_ = v; return *this; }
  // Copies the collected record, so the builder stays usable and later changes do not reach
  // objects already built.
  std::shared_ptr<CropSettings> build() const { return std::make_shared<CropSettings>(data_); }

 private:
  CropSettings data_;
};

template <>
struct EnumTraits<CropSettings::Rotation> {
  static const zef::lang::EnumInfo& info();
};

std::string toString(CropSettings::Rotation v);
std::ostream& operator<<(std::ostream& out, const CropSettings& settings);

}  // namespace folivex::data
