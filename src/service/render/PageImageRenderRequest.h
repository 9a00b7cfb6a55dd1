#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "data/CropData.h"
#include "geom/Rotation.h"

namespace folivex::service::render {

// One page image for the renderer to make: a page of the client's PDF, turned by the project's
// quarter turn, at a density, in an image type, into a PNG file.
class PageImageRenderRequest {
 public:
  using ImageType = data::CropData::ImageType;

  // The root element of the request's XML form.
  static constexpr std::string_view ROOT_ELEMENT = "com.quenlark.folivex.service.render.PageImageRenderRequest";

  PageImageRenderRequest(int pageNumber, geom::Rotation pageRotation, ImageType imageType, int imageDpi,
                         bool thickenImage, std::string pageImageFilePath);

  int getPageNumber() const { return pageNumber_; }
  geom::Rotation getPageRotation() const { return pageRotation_; }
  ImageType getImageType() const { return imageType_; }
  int getImageDpi() const { return imageDpi_; }
  bool isThickenImage() const { return thickenImage_; }
  const std::string& getPageImageFilePath() const { return pageImageFilePath_; }

  bool operator==(const PageImageRenderRequest&) const = default;
  std::size_t hashCode() const;
  // "PageImageRenderRequest(pageNumber=1, pageRotation=90°, imageType=Color, ...)".
  std::string toString() const;

  // The request's XML document, and its protocol line without the line feed (Base64 of the XML's
  // UTF-8 bytes).
  std::string toXml() const;
  std::string serialize() const;
  // The renderer's side. Throws std::invalid_argument for a line that is not Base64 of a request
  // document, naming what is wrong.
  static PageImageRenderRequest deserialize(std::string_view line);
  static PageImageRenderRequest fromXml(std::string_view xml);

 private:
  int pageNumber_;
  geom::Rotation pageRotation_;
  ImageType imageType_;
  int imageDpi_;
  bool thickenImage_;
  std::string pageImageFilePath_;
};

std::ostream& operator<<(std::ostream& out, const PageImageRenderRequest& request);

// The constant's name as the renderer messages store it ("BLACK_AND_WHITE").
std::string_view imageTypeName(PageImageRenderRequest::ImageType type);

}  // namespace folivex::service::render
