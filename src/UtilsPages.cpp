/*
 * Measures PDF pages, collects the bounds of their items, and fills a project's page layouts with
 * automatically proposed frames. The geometry queries build a CropSpace for one page through
 * getCropSpace() and ask it a single question. autoFrame() joins the parts: it picks the limiting
 * bounds, gathers the items inside them, hands them to the framing engine and only then rewrites
 * the layout's frame list. The table of contents comes from the document's outline and needs no
 * page geometry.
 */
#include "Utils.h"

#include "data/CropSettings.h"
#include "data/ProjectData.h"
#include "engine/AutoFraming.h"
#include "engine/CropSpace.h"
#include "engine/PageItemsListener.h"
#include "engine/TableOfContents.h"
#include "pdf/PdfDocument.h"
#include "pdf/PdfOutlineItem.h"
#include "pdf/PdfPage.h"
#include "zef/lang/ObjectUtils.h"

namespace folivex {

using zef::lang::ObjectUtils;

namespace {

// Checks the state behind the handle, since a reference cannot itself be null, and returns the
// document so that the check can sit inside a call's argument.
const pdf::PdfDocument& requireDocument(const pdf::PdfDocument& pdfDocument) {
  ObjectUtils::requireNonNull(pdfDocument.state(), "pdfDocument");
  return pdfDocument;
}

// Page numbers start at 1, so a ten-page document has pages 1 to 10 and 0 is no page.
pdf::PdfPage checkedPage(const pdf::PdfDocument& pdfDocument, int pageNumber) {
  ObjectUtils::checkRange(pageNumber, 1, pdfDocument.pageCount());
  return pdfDocument.page(pageNumber);
}

// The bounds inside which a page is framed.
const data::FrameData& limitFrame(const data::ProjectData& projectData, const data::PageData& layout, int pageNumber) {
  // frames[0] stays in place whatever bounds are used, so a layout without it cannot be framed.
  if (layout.getFrames().empty() || !layout.getFrames().front() || !layout.getAutoFrameData()) {
    throw data::NoValuePresentError();
  }
  const data::FrameData* frame = nullptr;
  // Without uniform bounds the layout's own first frame serves as the limit.
  if (!projectData.isUniformAutoFrameBounds()) {
    frame = layout.getFrames().front().get();
  } else if (projectData.isFrontBackPages() && pageNumber % 2 == 0) {
    // Even pages are backs: page 4 comes here, while page 5 takes the front bounds below. Missing
    // back bounds do not fall back to the front ones; the pointer stays null and the check below
    // throws.
    const auto& back = projectData.getBackAutoFrameBounds();
    if (back) frame = back->get().get();
  } else {
    // Serves odd pages, and all pages when front and back are not told apart.
    frame = projectData.getAutoFrameBounds().get();
  }
  if (frame == nullptr) throw data::NoValuePresentError();
  return *frame;
}

// An empty optional makes value() throw std::bad_optional_access, which ends autoFrame() before
// the layout is touched.
float asFloat(const std::optional<zef::lang::Decimal>& value) { return static_cast<float>(value.value().toDouble()); }

}  // namespace

// Combines the page's own rotation with the one the caller asks for; both go into the CropSpace,
// so callers pass only the additional rotation and must not add the page's own to it.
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

// Needs no document or page: it works on the given rectangle and size alone.
geom::Rect Utils::rotate(const geom::Rect& rect, const geom::Size& size, int angle) {
  return engine::CropSpace::rotate(rect, size, angle);
}

std::vector<Utils::PageItem> Utils::getPageItemsBounds(const pdf::PdfDocument& pdfDocument, int pageNumber,
                                                       geom::Rotation pageRotation, bool includePaths,
                                                       const std::optional<geom::Rect>& boundsLimit) {
  const pdf::PdfPage page = checkedPage(requireDocument(pdfDocument), pageNumber);
  // The listener gets the same kind of CropSpace as getCropSpace() builds, made here from the page
  // already fetched, so item bounds and the crop geometry of the other methods agree for equal
  // arguments.
  engine::PageItemsListener listener(
      engine::CropSpace(page.mediaBox(), page.cropBox(), page.rotation(), pageRotation), includePaths, boundsLimit);
  // The listener gathers items while the page's content is processed, so they can be taken only
  // afterwards.
  page.processContent(listener);
  return listener.takePageItems();
}

// Returns true when the layout received new frames, and false when there was nothing to frame or
// the engine proposed nothing; on false the old frames stay. Problems such as missing bounds or
// unset display settings are thrown, not reported as false.
bool Utils::autoFrame(const pdf::PdfDocument& pdfDocument, const data::CropSettings& cropSettings,
                      data::ProjectData& projectData, int pageNumber) {
  requireDocument(pdfDocument);
  const std::shared_ptr<data::PageData> layout = projectData.getPageData(pageNumber);
  const data::FrameData& frame = limitFrame(projectData, *layout, pageNumber);
  const geom::Rect limit(frame.getX(), frame.getY(), frame.getWidth(), frame.getHeight());
  const geom::Rotation rotation = layout->getRotation();

  std::vector<geom::Rect> items;
  // Paths are included, and the limit is passed on to the listener. Only the rectangle of each
  // item is kept.
  for (const PageItem& item : getPageItemsBounds(pdfDocument, pageNumber, rotation, true, limit)) {
    items.push_back(item.second);
  }
  // Nothing inside the bounds: the reader's settings and the page's size are not read at all.
  if (engine::AutoFraming::itemsInside(items, limit).empty()) return false;
  // Margins are in inches and page geometry in points, 72 to the inch: the default margin 0.10
  // becomes 7.2.
  const float margin = asFloat(cropSettings.getDisplayMargins()) * 72;
  const float aspect = engine::AutoFraming::displayAspect(asFloat(cropSettings.getDisplayWidth()),
                                                          asFloat(cropSettings.getDisplayHeight()));
  const geom::Size clip = getCropPageSize(pdfDocument, pageNumber, rotation);
  const auto& autoFrameData = *layout->getAutoFrameData();
  const std::vector<engine::ProposedFrame> frames =
      engine::AutoFraming::frames(items, limit, autoFrameData.getLinesPerPage(), autoFrameData.getFrameMergingLevel(),
                                  margin, clip, aspect);
  // Must come before the resize below, or a page without proposals would lose the frames it had.
  if (frames.empty()) return false;

  // Nothing has changed up to here, so a failure above leaves the layout as it was.
  data::PageData::Frames& target = layout->getFrames();
  // Keeps frames[0] and drops the rest, so framing a page again replaces the earlier result
  // instead of adding to it. With four frames present and two proposed, the list shrinks to one
  // and ends at three. limitFrame() has already ensured that the list is not empty, so resize()
  // cannot add a null entry here.
  target.resize(1);
  for (const engine::ProposedFrame& proposed : frames) {
    const geom::Rect& b = proposed.bounds;
    target.push_back(std::make_shared<data::FrameData>(b.left(), b.top(), b.width(), b.height(), proposed.split));
  }
  return true;
}

std::vector<TocEntry> Utils::getTableOfContents(const pdf::PdfDocument& pdfDocument) {
  requireDocument(pdfDocument);
  const std::optional<std::vector<pdf::PdfOutlineItem>> outline = pdfDocument.outline();
  // A document without an outline gives an empty list, not an error, and its named destinations
  // are not requested.
  if (!outline) return {};
  return engine::TableOfContents::entries(*outline, pdfDocument.namedDestinations());
}

}  // namespace folivex
