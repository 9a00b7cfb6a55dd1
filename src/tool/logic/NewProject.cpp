/*
 * Builds a project record in two steps. create stores the paths; complete then adds the PDF's
 * data, the default frames and the general group, and relies on the stored path for its fallback
 * title and its error text. The overload that takes a document only gathers the values and passes
 * them to the other one.
 */
#include "tool/logic/NewProject.h"

#include <stdexcept>

#include "Utils.h"
#include "pdf/PdfDocument.h"
#include "zef/MessageSource.h"

namespace folivex::tool {

namespace {

using data::FrameData;
using data::GroupData;
using data::Optional;
using data::PageData;

// Cuts one suffix at most, matching case: "a.pdf.pdf" gives "a.pdf", and a text without the suffix
// comes back whole.
std::string cutSuffix(const std::string& text, const std::string& suffix) {
  return text.ends_with(suffix) ? text.substr(0, text.size() - suffix.size()) : text;
}

void checkHasPages(const data::ProjectData& record, int pagesCount) {
  if (pagesCount < 1) {
    throw std::runtime_error(zef::formatMessage("Pdf ''{0}'' has no pages!", {record.getPdfFilePath().value_or("")}));
  }
}

}  // namespace

std::string NewProject::outputFilePath(const std::string& pdfFilePath) {
  return cutSuffix(pdfFilePath, ".pdf") + "_cropped.pdf";
}

std::shared_ptr<data::ProjectData> NewProject::create(const std::filesystem::path& pdfFile) {
  auto record = std::make_shared<data::ProjectData>();
  // Made absolute so that the stored path does not depend on the working directory.
  const std::string path = std::filesystem::absolute(pdfFile).string();
  record->setPdfFilePath(path);
  record->getCropData()->setOutputFilePath(outputFilePath(path));
  return record;
}

void NewProject::complete(data::ProjectData& record, const std::string& pdfHashCode, int pagesCount,
                          const pdf::PdfDocumentInfo& info, geom::Size firstPageSize) {
  // Checked before the first setter, so a PDF without pages leaves the record as it was.
  checkHasPages(record, pagesCount);
  const std::string pdfFile = record.getPdfFilePath().value_or("");
  record.setPdfHashCode(pdfHashCode);
  record.setPagesCount(pagesCount);
  // The information's texts belong to the export settings, which a clone shares: replace them.
  auto cropData = record.getCropData() ? record.getCropData()->clone() : std::make_shared<data::CropData>();
  // Only an absent title falls back to the file name; a title that is present but empty is kept.
  cropData->setTitle(info.title ? *info.title : cutSuffix(std::filesystem::path(pdfFile).filename().string(), ".pdf"));
  cropData->setAuthor(info.author.value_or(""));
  record.setCropData(cropData);

  // Single precision throughout, like every frame value.
  const float w = firstPageSize.width();
  const float h = firstPageSize.height();
  // Each call makes a separate object, so the front bounds, the back bounds and the layout's own
  // bounds frame can change independently.
  auto bounds = [&] { return std::make_shared<FrameData>(0.025f * w, 0.025f * h, 0.95f * w, 0.95f * h, std::nullopt); };
  const float frameWidth = 0.9f * w;
  const float frameHeight = 0.45f * h;
  const float frameX = (w - frameWidth) / 2;
  // For a page 800 high, frameHeight is 360 and upperY is 40. The lower frame starts at 40 + 342 =
  // 382, which is 18 above the upper one's end at 400, and it ends at 742.
  const float upperY = (h - 2 * frameHeight) / 2;
  const float lowerY = upperY + 0.95f * frameHeight;

  const bool frontBack = record.isFrontBackPages();
  record.setAutoFrameBounds(bounds());
  record.setBackAutoFrameBounds(frontBack ? Optional<FrameData>::of(bounds()) : Optional<FrameData>::empty());

  auto layout = std::make_shared<PageData>(
      geom::Rotation::R_0,
      std::make_shared<data::AutoFrameData>(data::AutoFrameData::kDefaultLinesPerPage,
                                            data::AutoFrameData::kDefaultFrameMergingLevel));
  // The bounds frame has to come first, because index 0 is what marks it as such.
  layout->getFrames().push_back(bounds());
  layout->getFrames().push_back(std::make_shared<FrameData>(frameX, upperY, frameWidth, frameHeight, false));
  layout->getFrames().push_back(std::make_shared<FrameData>(frameX, lowerY, frameWidth, frameHeight, false));
  // Cloned only after the frames are in, so the back layout starts with the same three.
  auto back = frontBack ? Optional<PageData>::of(layout->clone()) : Optional<PageData>::empty();
  // Emptied first, so that completing a record again does not leave a second general group.
  record.getGroups().clear();
  record.getGroups().push_back(std::make_shared<GroupData>(GroupData::GENERAL_GROUP_NAME,
                                                           std::make_shared<data::PagesRange>(pagesCount), layout,
                                                           back));
}

void NewProject::complete(data::ProjectData& record, const std::string& pdfHashCode,
                          const pdf::PdfDocument& document) {
  const int pagesCount = document.pageCount();
  // Checked here as well, because page 1 is measured before the other overload can make its own
  // check.
  checkHasPages(record, pagesCount);
  complete(record, pdfHashCode, pagesCount, document.info(), Utils::getCropPageSize(document, 1, geom::Rotation::R_0));
}

}  // namespace folivex::tool
