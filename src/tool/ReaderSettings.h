#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>

#include "data/CropSettings.h"
#include "data/Record.h"

namespace folivex::tool {

// The chosen reader: its type, its name and its screen.
class ReaderSettings : public zef::lang::Bean {
 public:
  enum class ReaderType {
    KINDLE_PAPERWHITE_4_10,
    KINDLE_PAPERWHITE_11,
    KINDLE_PAPERWHITE_12,
    KOBO_KLARA,
    XTEINK_3,
    XTEINK_4,
    CUSTOM
  };

  class Builder;

  // The built-in screen profiles of every type but CUSTOM. The profile objects are shared
  // by every default reader and must never be changed in place (dialogs edit clones).
  static const std::map<ReaderType, std::shared_ptr<data::CropSettings>>& READERS_CROP_SETTINGS();
  // nullptr for CUSTOM.
  static std::shared_ptr<data::CropSettings> readerCropSettings(ReaderType type);

  // KINDLE_PAPERWHITE_4_10 with its built-in profile object itself (not a copy).
  ReaderSettings();
  explicit ReaderSettings(data::ZeroFields) {}
  ReaderSettings(std::optional<ReaderType> readerType, std::optional<std::string> readerName,
                 std::shared_ptr<data::CropSettings> cropSettings)
      : readerType_(readerType), readerName_(std::move(readerName)), cropSettings_(std::move(cropSettings)) {}

  static Builder builder();
  Builder toBuilder() const;

  const std::optional<ReaderType>& getReaderType() const { return readerType_; }
  void setReaderType(std::optional<ReaderType> v) { readerType_ = v; }
  const std::optional<std::string>& getReaderName() const { return readerName_; }
  void setReaderName(std::optional<std::string> v) { readerName_ = std::move(v); }
  const std::shared_ptr<data::CropSettings>& getCropSettings() const { return cropSettings_; }
  void setCropSettings(std::shared_ptr<data::CropSettings> v) { cropSettings_ = std::move(v); }

  // Same type and name, and a clone of the screen.
  std::shared_ptr<ReaderSettings> clone() const;

  bool operator==(const ReaderSettings& other) const;
  std::int32_t hashCode() const;
  std::string toString() const;
  const zef::lang::BeanInfo& beanInfo() const override;

  static constexpr auto fields() {
    return std::make_tuple(data::field("readerType", &ReaderSettings::readerType_),
                           data::field("readerName", &ReaderSettings::readerName_),
                           data::field("cropSettings", &ReaderSettings::cropSettings_, data::kFieldRequired));
  }

 private:
  std::optional<ReaderType> readerType_;
  std::optional<std::string> readerName_;
  std::shared_ptr<data::CropSettings> cropSettings_;
};

// No defaults: an unset field stays null.
class ReaderSettings::Builder {
 public:
  Builder() = default;
  explicit Builder(const ReaderSettings& from) : data_(from.readerType_, from.readerName_, from.cropSettings_) {}
  Builder& readerType(std::optional<ReaderType> v) { data_.readerType_ = v; return *this; }
  Builder& readerName(std::optional<std::string> v) { data_.readerName_ = std::move(v); return *this; }
  Builder& cropSettings(std::shared_ptr<data::CropSettings> v) { data_.cropSettings_ = std::move(v); return *this; }
  std::shared_ptr<ReaderSettings> build() const {
    return std::make_shared<ReaderSettings>(data_.readerType_, data_.readerName_, data_.cropSettings_);
  }

 private:
  ReaderSettings data_{data::ZeroFields{}};
};

std::string toString(ReaderSettings::ReaderType v);
std::ostream& operator<<(std::ostream& out, const ReaderSettings& settings);

}  // namespace folivex::tool

namespace folivex::data {
template <>
struct EnumTraits<tool::ReaderSettings::ReaderType> {
  static const zef::lang::EnumInfo& info();
};
}  // namespace folivex::data
