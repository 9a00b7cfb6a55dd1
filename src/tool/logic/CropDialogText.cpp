/*
 * Builds display strings and file names from the records without changing them. readerInfo joins
 * the reader's fields into one line, and outputFilePathFor strips a known ending before adding the
 * one from extensionOf.
 */
#include "tool/logic/CropDialogText.h"

#include <optional>

#include "zef/ZEFUtils.h"

namespace folivex::tool {

namespace {

// U+27F2 ANTICLOCKWISE GAPPED CIRCLE ARROW and U+27F3 CLOCKWISE GAPPED CIRCLE ARROW.
constexpr const char* ARROW_COUNTERCLOCKWISE = "\xE2\x9F\xB2";
constexpr const char* ARROW_CLOCKWISE = "\xE2\x9F\xB3";

std::string decimalText(const std::optional<zef::lang::Decimal>& value) { return value ? value->toString() : "null"; }

}  // namespace

std::string CropDialogText::readerInfo(const ReaderSettings& readerSettings) {
  // Stands in when the reader has no screen record, so the line is still built; static, so the
  // reference below stays valid.
  static const data::CropSettings noScreen{data::ZeroFields{}};
  const data::CropSettings& screen = readerSettings.getCropSettings() ? *readerSettings.getCropSettings() : noScreen;
  std::string line = readerSettings.getReaderName().value_or("null");
  line += ", " + decimalText(screen.getDisplayWidth()) + "\" x " + decimalText(screen.getDisplayHeight()) +
          "\" : " + decimalText(screen.getDisplayMargins()) + "\", " + std::to_string(screen.getDisplayDensity()) +
          " DPI, ";
  // Any rotation other than COUNTERCLOCKWISE shows the clockwise arrow.
  line += screen.getDisplayRotation() == data::CropSettings::Rotation::COUNTERCLOCKWISE ? ARROW_COUNTERCLOCKWISE
                                                                                        : ARROW_CLOCKWISE;
  return line;
}

std::string CropDialogText::extensionOf(data::CropData::OutputFormat format) {
  // Any format other than EPUB counts as PDF.
  return format == data::CropData::OutputFormat::EPUB ? ".epub" : ".pdf";
}

std::string CropDialogText::outputFilePathFor(std::string_view outputFilePath, data::CropData::OutputFormat format) {
  // Both endings are stripped whatever the new format is, so "book.pdf" becomes "book.epub" for
  // EPUB and stays "book.pdf" for PDF.
  return zef::ZEFUtils::getBasicFileName(outputFilePath, ".pdf", ".epub") + extensionOf(format);
}

}  // namespace folivex::tool
