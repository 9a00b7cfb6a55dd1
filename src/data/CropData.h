/*
 * Holds the export options of a project: output format and path, image handling, page limits and
 * frame placement. A default-constructed record starts from usable defaults, while one made with
 * ZeroFields starts empty for a reader to fill. The builder collects values in a record of its own
 * and copies it on build(). Copies are shallow in one place, the page range, which is held by
 * shared pointer. The enumerations are tied to their names and titles by the EnumTraits
 * specialisations at the end.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>

#include "data/PagesRange.h"
#include "data/Record.h"

namespace folivex::data {

// The export options of one project. Enumerations, texts and decimals may be null in a
// record read from a file that lacks their elements; records built in code carry defaults.
class CropData : public zef::lang::Bean {
 public:
  // The order of the enumerators matters in these four types: the tables in EnumTraits list names
  // and titles in the same order.
  enum class OutputFormat { PDF, EPUB };
  enum class ImageType { COLOR, MONOCHROME, BLACK_AND_WHITE };
  enum class FramesOrientation { DEFAULT, AUTO, PORTRAIT, LANDSCAPE };
  enum class FramesScaling { FIT, FILL };

  // Only declared here, because the builder holds a CropData by value and so needs the complete
  // class.
  class Builder;

  // The defaults (PDF, MONOCHROME, thicken, no path, a new empty limit range ...).
  CropData() : limitPagesRange_(std::make_shared<PagesRange>()) {}
  // Every field at its zero value (null, false), as a file reader starts a record.
  explicit CropData(ZeroFields);

  static Builder builder();
  Builder toBuilder() const;

  // May be empty, so callers must test it before use; the same holds for the other optional
  // getters.
  const std::optional<OutputFormat>& getOutputFormat() const { return outputFormat_; }
  const std::optional<ImageType>& getImageType() const { return imageType_; }
  bool isThickenImages() const { return thickenImages_; }
  const std::optional<std::string>& getOutputFilePath() const { return outputFilePath_; }
  bool isOutputTemporary() const { return outputTemporary_; }
  const std::optional<std::string>& getAuthor() const { return author_; }
  const std::optional<std::string>& getTitle() const { return title_; }
  // The flag and the range are independent: neither setter touches the other, so a range can be
  // present while the flag is false.
  bool isLimitPages() const { return limitPages_; }
  // Gives access to the shared range itself. Changing it through this pointer also changes it for
  // a clone made earlier; to separate them, set a new range. It may be null after ZeroFields or a
  // null passed to the setter.
  const std::shared_ptr<PagesRange>& getLimitPagesRange() const { return limitPagesRange_; }
  bool isGenerateTableOfContents() const { return generateTableOfContents_; }
  const std::optional<FramesOrientation>& getFramesOrientation() const { return framesOrientation_; }
  const std::optional<FramesScaling>& getFramesScaling() const { return framesScaling_; }
  bool isSkipEmptyFrames() const { return skipEmptyFrames_; }

  // Accepts an empty optional, which the builder's method of the same purpose does not.
  void setOutputFormat(std::optional<OutputFormat> v) { outputFormat_ = v; }
  void setImageType(std::optional<ImageType> v) { imageType_ = v; }
  void setThickenImages(bool v) { thickenImages_ = v; }
  void setOutputFilePath(std::optional<std::string> v) { outputFilePath_ = std::move(v); }
  void setOutputTemporary(bool v) { outputTemporary_ = v; }
  void setAuthor(std::optional<std::string> v) { author_ = std::move(v); }
  void setTitle(std::optional<std::string> v) { title_ = std::move(v); }
  void setLimitPages(bool v) { limitPages_ = v; }
  // Takes shared ownership of the given object, so later changes made by the caller show up in
  // this record.
  void setLimitPagesRange(std::shared_ptr<PagesRange> v) { limitPagesRange_ = std::move(v); }
  void setGenerateTableOfContents(bool v) { generateTableOfContents_ = v; }
  void setFramesOrientation(std::optional<FramesOrientation> v) { framesOrientation_ = v; }
  void setFramesScaling(std::optional<FramesScaling> v) { framesScaling_ = v; }
  void setSkipEmptyFrames(bool v) { skipEmptyFrames_ = v; }

  // All thirteen values; the limit range object is shared with the source, not copied.
  std::shared_ptr<CropData> clone() const { return std::make_shared<CropData>(*this); }

  bool operator==(const CropData& other) const;
  std::int32_t hashCode() const;
  std::string toString() const;
  const zef::lang::BeanInfo& beanInfo() const override;

  // The table of names and members that the record helpers walk for equality, hash, text and bean
  // properties. A member left out would be missing from all of these, though clone() would still
  // copy it.
  static constexpr auto fields() {
    return std::make_tuple(
        field("outputFormat", &CropData::outputFormat_), field("imageType", &CropData::imageType_),
        field("thickenImages", &CropData::thickenImages_), field("outputFilePath", &CropData::outputFilePath_),
        field("outputTemporary", &CropData::outputTemporary_), field("author", &CropData::author_),
        field("title", &CropData::title_), field("limitPages", &CropData::limitPages_),
        field("limitPagesRange", &CropData::limitPagesRange_),
        field("generateTableOfContents", &CropData::generateTableOfContents_),
        field("framesOrientation", &CropData::framesOrientation_),
        field("framesScaling", &CropData::framesScaling_), field("skipEmptyFrames", &CropData::skipEmptyFrames_));
  }

 private:
  // These initialisers are the defaults for code-built records; the ZeroFields constructor must
  // override each one that is not null or false. When adding a member with another default, extend
  // that constructor as well.
  std::optional<OutputFormat> outputFormat_ = OutputFormat::PDF;
  std::optional<ImageType> imageType_ = ImageType::MONOCHROME;
  bool thickenImages_ = true;
  std::optional<std::string> outputFilePath_;
  bool outputTemporary_ = false;
  std::optional<std::string> author_;
  std::optional<std::string> title_;
  bool limitPages_ = false;
  // Has no initialiser: the default constructor creates an empty range, and the ZeroFields
  // constructor leaves it null.
  std::shared_ptr<PagesRange> limitPagesRange_;
  bool generateTableOfContents_ = true;
  std::optional<FramesOrientation> framesOrientation_ = FramesOrientation::DEFAULT;
  std::optional<FramesScaling> framesScaling_ = FramesScaling::FIT;
  bool skipEmptyFrames_ = false;
};

// Fields not given keep the defaults; every build() gets its own new empty limit range
// unless one was given.
class CropData::Builder {
 public:
  Builder() = default;
  // Copies the range pointer but leaves rangeGiven_ false; toBuilder() sets the flag afterwards so
  // that the range survives build().
  explicit Builder(const CropData& from) : data_(from) {}
  // Takes a plain enumerator, so a format can be replaced here but not cleared to null.
  Builder& outputFormat(OutputFormat v) { data_.outputFormat_ = v; return *this; }
  Builder& imageType(ImageType v) { data_.imageType_ = v; return *this; }
  Builder& thickenImages(bool v) { data_.thickenImages_ = v; return *this; }
  Builder& outputFilePath(std::optional<std::string> v) { data_.outputFilePath_ = std::move(v); return *this; }
  Builder& outputTemporary(bool v) { data_.outputTemporary_ = v; return *this; }
  Builder& author(std::optional<std::string> v) { data_.author_ = std::move(v); return *this; }
  Builder& title(std::optional<std::string> v) { data_.title_ = std::move(v); return *this; }
  Builder& limitPages(bool v) { data_.limitPages_ = v; return *this; }
  // Passing null also counts as giving a range: build() then leaves it null. A given range is
  // shared by all objects built from this builder.
  Builder& limitPagesRange(std::shared_ptr<PagesRange> v) { data_.limitPagesRange_ = std::move(v); rangeGiven_ = true; return *this; }
  Builder& generateTableOfContents(bool v) { data_.generateTableOfContents_ = v; return *this; }
  Builder& framesOrientation(FramesOrientation v) { data_.framesOrientation_ = v; return *this; }
  Builder& framesScaling(FramesScaling v) { data_.framesScaling_ = v; return *this; }
  Builder& skipEmptyFrames(bool v) { data_.skipEmptyFrames_ = v; return *this; }
  std::shared_ptr<CropData> build() const;

 private:
  CropData data_;
  // Records whether the range was chosen, which the pointer cannot tell, since data_ starts with a
  // non-null range of its own.
  bool rangeGiven_ = false;
  // Nesting gives the outer class no access to the builder's private members, and toBuilder() has
  // to set rangeGiven_.
  friend class CropData;
};

// Declared in the header so that code using these enumerations sees the specialisation before it
// would instantiate the general template.
template <>
struct EnumTraits<CropData::OutputFormat> {
  static const zef::lang::EnumInfo& info();
};
template <>
struct EnumTraits<CropData::ImageType> {
  static const zef::lang::EnumInfo& info();
};
template <>
struct EnumTraits<CropData::FramesOrientation> {
  static const zef::lang::EnumInfo& info();
};
template <>
struct EnumTraits<CropData::FramesScaling> {
  static const zef::lang::EnumInfo& info();
};

// The display title (the constant's name for OutputFormat).
std::string toString(CropData::OutputFormat v);
// The overloads take a plain value, so an optional from a getter must be checked and unwrapped
// first.
std::string toString(CropData::ImageType v);
std::string toString(CropData::FramesOrientation v);
std::string toString(CropData::FramesScaling v);

std::ostream& operator<<(std::ostream& out, const CropData& data);

}  // namespace folivex::data
