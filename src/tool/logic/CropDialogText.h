#pragma once

#include <string>
#include <string_view>

#include "data/CropData.h"
#include "tool/ReaderSettings.h"

namespace folivex::tool {

// The texts that the crop dialog derives from its records.
class CropDialogText {
 public:
  CropDialogText() = delete;

  // The reader line: name, screen size, margins and density, then the turning direction as an
  // arrow ("Kindle Paperwhite 4-10th Gen, 3.57\" x 4.83\" : 0.03\", 300 DPI, ⟲"). Decimals keep
  // their stored scale; an absent value reads "null".
  static std::string readerInfo(const ReaderSettings& readerSettings);

  // The output path with its ".pdf" or ".epub" ending replaced by the one of format; a path
  // with neither ending gains it, so an empty one becomes just the extension.
  static std::string outputFilePathFor(std::string_view outputFilePath, data::CropData::OutputFormat format);

  // ".pdf" or ".epub".
  static std::string extensionOf(data::CropData::OutputFormat format);
};

}  // namespace folivex::tool
