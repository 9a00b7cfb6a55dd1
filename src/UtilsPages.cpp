#include "Utils.h"

#include "engine/CropSpace.h"
#include "engine/PageItemsListener.h"
#include "pdf/PdfDocument.h"
#include "pdf/PdfPage.h"
#include "zef/lang/ObjectUtils.h"

namespace folivex {

using zef::lang::ObjectUtils;

namespace {

const pdf::PdfDocument& requireDocument(const pdf::PdfDocument& pdfDocument) {
  ObjectUtils::requireNonNull(pdfDocument.state(), "pdfDocument");
  return pdfDocument;
}

pdf::PdfPage checkedPage(const pdf::PdfDocument& pdfDocument, int pageNumber) {
  ObjectUtils::checkRange(pageNumber, 1, pdfDocument.pageCount());
  return pdfDocument.page(pageNumber);
}

}  // namespace

engine::CropSpace Utils::getCropSpace(const pdf::PdfDocument& pdfDocument, int pageNumber,
                                      geom::Rotation pageRotation) {
  const pdf::PdfPage page = checkedPage(requireDocument(pdfDocument), pageNumber);
  return engine::CropSpace(page.mediaBox(), page.cropBox(), page.rotation(), pageRotation);
}

geom::Rect Utils::getActualBounds(const pdf::PdfDocument& pdfDocument, int pageNumber, geom::Rotation pageRotation,
                                  const pdf::PdfRectangle& rect) {
  return getCropSpace(pdfDocument, pageNumber, pageRotation).actualBounds(rect);
}

geom::Rect Utils::getActualCropBox(const pdf::PdfDocument& pdfDocument, int pageNumber, geom::Rotation pageRotation) {
  return getCropSpace(pdfDocument, pageNumber, pageRotation).actualCropBox();
}

geom::Rect Utils::getCropBounds(const pdf::PdfDocument& pdfDocument, int pageNumber, geom::Rotation pageRotation,
                                const pdf::PdfRectangle& rect) {
  return getCropSpace(pdfDocument, pageNumber, pageRotation).cropBounds(rect);
}

geom::Size Utils::getCropPageSize(const pdf::PdfDocument& pdfDocument, int pageNumber, geom::Rotation pageRotation) {
  return getCropSpace(pdfDocument, pageNumber, pageRotation).cropPageSize();
}

geom::Position Utils::getCropPosition(const pdf::PdfDocument& pdfDocument, int pageNumber,
                                      geom::Rotation pageRotation, const pdf::PdfPoint& position) {
  return getCropSpace(pdfDocument, pageNumber, pageRotation).cropPosition(position);
}

geom::Size Utils::getFullPageSize(const pdf::PdfDocument& pdfDocument, int pageNumber, geom::Rotation pageRotation) {
  return getCropSpace(pdfDocument, pageNumber, pageRotation).fullPageSize();
}

geom::Rect Utils::rotate(const geom::Rect& rect, const geom::Size& size, int angle) {
  return engine::CropSpace::rotate(rect, size, angle);
}

std::vector<Utils::PageItem> Utils::getPageItemsBounds(const pdf::PdfDocument& pdfDocument, int pageNumber,
                                                       geom::Rotation pageRotation, bool includePaths,
                                                       const std::optional<geom::Rect>& boundsLimit) {
  const pdf::PdfPage page = checkedPage(requireDocument(pdfDocument), pageNumber);
  engine::PageItemsListener listener(
      engine::CropSpace(page.mediaBox(), page.cropBox(), page.rotation(), pageRotation), includePaths, boundsLimit);
  page.processContent(listener);
  return listener.takePageItems();
}

}  // namespace folivex
