/*
 * Carries one render request to its protocol line and back. toXml writes the six members as
 * elements under ROOT_ELEMENT and serialize encodes that document in Base64; deserialize decodes
 * the line and hands it to fromXml, which has readMessage check the structure and then converts
 * each value. The element names in toXml, kFields and the lookups in fromXml have to agree, or a
 * request written here cannot be read back.
 */
#include "service/render/PageImageRenderRequest.h"

#include <functional>
#include <sstream>
#include <stdexcept>

#include "service/render/RenderMessageXml.h"
#include "zef/ZEFUtils.h"

namespace folivex::service::render {

namespace {

// The element names fromXml accepts. readMessage throws on any other name, so a field added to
// toXml has to be added here too.
constexpr std::string_view kFields[] = {"pageNumber", "pageRotation", "imageType",
                                        "imageDpi",   "thickenImage", "pageImageFilePath"};

// Inverts imageTypeName by trying the listed constants, so the spelling is kept in one place. A
// constant missing from the list is refused even when imageTypeName knows it. The match is exact:
// "color" throws.
PageImageRenderRequest::ImageType imageTypeFromName(const std::string& text) {
  using ImageType = PageImageRenderRequest::ImageType;
  for (ImageType type : {ImageType::COLOR, ImageType::MONOCHROME, ImageType::BLACK_AND_WHITE}) {
    if (imageTypeName(type) == text) {
      return type;
    }
  }
  throw std::invalid_argument("<imageType> is no image type: \"" + text + "\"");
}

// The reference points into the map, so the map has to outlive it. Only absence throws: an element
// that is there but empty passes and yields an empty string.
const std::string& required(const std::map<std::string, std::string>& values, const char* name) {
  const auto found = values.find(name);
  if (found == values.end()) {
    throw std::invalid_argument(std::string("The request has no <") + name + ">");
  }
  return found->second;
}

}  // namespace

std::string_view imageTypeName(PageImageRenderRequest::ImageType type) {
  using ImageType = PageImageRenderRequest::ImageType;
  switch (type) {
    case ImageType::COLOR:
      return "COLOR";
    case ImageType::MONOCHROME:
      return "MONOCHROME";
    case ImageType::BLACK_AND_WHITE:
      return "BLACK_AND_WHITE";
  }
  // Reached only by a value that matches none of the cases above.
  return "COLOR";
}

PageImageRenderRequest::PageImageRenderRequest(int pageNumber, geom::Rotation pageRotation, ImageType imageType,
                                               int imageDpi, bool thickenImage, std::string pageImageFilePath)
    : pageNumber_(pageNumber),
      pageRotation_(pageRotation),
      imageType_(imageType),
      imageDpi_(imageDpi),
      thickenImage_(thickenImage),
      pageImageFilePath_(std::move(pageImageFilePath)) {}

// Mixes in the same six members that operator== compares, so equal requests hash alike.
// Multiplying before each addition makes the order count; overflow merely wraps, since size_t is
// unsigned.
std::size_t PageImageRenderRequest::hashCode() const {
  std::size_t hash = 1;
  auto mix = [&hash](std::size_t value) { hash = hash * 59 + value; };
  mix(std::hash<int>{}(pageNumber_));
  mix(static_cast<std::size_t>(pageRotation_));
  mix(static_cast<std::size_t>(imageType_));
  mix(std::hash<int>{}(imageDpi_));
  mix(thickenImage_ ? 79 : 97);
  mix(std::hash<std::string>{}(pageImageFilePath_));
  return hash;
}

std::string PageImageRenderRequest::toString() const {
  std::ostringstream out;
  // The image type appears here under its display name from data::toString, not the constant's
  // name that toXml uses, so this text is for people and cannot be read back.
  out << "PageImageRenderRequest(pageNumber=" << pageNumber_ << ", pageRotation=" << geom::toString(pageRotation_)
      << ", imageType=" << data::toString(imageType_) << ", imageDpi=" << imageDpi_
      << ", thickenImage=" << (thickenImage_ ? "true" : "false") << ", pageImageFilePath=" << pageImageFilePath_
      << ")";
  return out.str();
}

// Every field is written, zero and false included, so a request read back never depends on the
// defaults in fromXml.
std::string PageImageRenderRequest::toXml() const {
  return detail::writeMessage(ROOT_ELEMENT, {{"pageNumber", std::to_string(pageNumber_)},
                                             {"pageRotation", std::string(geom::name(pageRotation_))},
                                             {"imageType", std::string(imageTypeName(imageType_))},
                                             {"imageDpi", std::to_string(imageDpi_)},
                                             {"thickenImage", thickenImage_ ? "true" : "false"},
                                             {"pageImageFilePath", pageImageFilePath_}});
}

std::string PageImageRenderRequest::serialize() const { return zef::ZEFUtils::encodeBase64(toXml()); }

PageImageRenderRequest PageImageRenderRequest::fromXml(std::string_view xml) {
  const auto values = detail::readMessage(xml, ROOT_ELEMENT, {std::begin(kFields), std::end(kFields)});
  // A field left out keeps its zero value, as in the files; only the two constants cannot be
  // left out, since a request without them names no image.
  int pageNumber = 0;
  if (const auto found = values.find("pageNumber"); found != values.end()) {
    // Only the form of the number is checked; whether the document has such a page is not decided
    // here.
    pageNumber = detail::readInt(found->second, "pageNumber");
  }
  const std::string& rotationName = required(values, "pageRotation");
  const auto rotation = geom::rotationFromName(rotationName);
  if (!rotation) {
    throw std::invalid_argument("<pageRotation> is no rotation: \"" + rotationName + "\"");
  }
  const ImageType imageType = imageTypeFromName(required(values, "imageType"));
  int imageDpi = 0;
  if (const auto found = values.find("imageDpi"); found != values.end()) {
    imageDpi = detail::readInt(found->second, "imageDpi");
  }
  bool thicken = false;
  if (const auto found = values.find("thickenImage"); found != values.end()) {
    thicken = detail::readBoolean(found->second, "thickenImage");
  }
  // The path is looked up last, so a fault in an earlier field is reported before a missing path.
  return PageImageRenderRequest(pageNumber, *rotation, imageType, imageDpi, thicken,
                                required(values, "pageImageFilePath"));
}

// The decoded text has to last only until fromXml returns, because the request built there owns a
// copy of its path.
PageImageRenderRequest PageImageRenderRequest::deserialize(std::string_view line) {
  return fromXml(zef::ZEFUtils::decodeBase64(line));
}

std::ostream& operator<<(std::ostream& out, const PageImageRenderRequest& request) {
  return out << request.toString();
}

}  // namespace folivex::service::render
