// The page view: navigation, zoom, the page image and the frame overlay.
#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>

#include "Utils.h"
#include "pdf/PdfDocument.h"
#include "tool/AppController.h"
#include "zef/CheckMirror.h"

namespace folivex::tool {

int AppController::getPageNumber() const {
  const auto& settings = getProjectSettings();
  return settings ? settings->getPageNumber() : 0;
}

int AppController::getPagesCount() const {
  const auto& projectData = getProjectData();
  return projectData ? projectData->getPagesCount() : 0;
}

geom::Size AppController::getPageSize() const {
  const auto& projectData = getProjectData();
  if (!pdfDocument || !projectData) return geom::Size();
  return Utils::getCropPageSize(*pdfDocument, getPageNumber(), projectData->getPageData(getPageNumber())->getRotation());
}

void AppController::initPageView() {
  // The check items of the Edit menu and of the page menu show the side panel's check boxes.
  zef::CheckMirror::mirror(mniFrontBackPages, chbFrontBackPages);
  zef::CheckMirror::mirror(mniUniformAutoFrameBounds, chbUniformAutoFrameBounds);
  zef::CheckMirror::mirror(mniPageExclude, chbExcludedPage);
  zef::CheckMirror::mirror(mniPageCustom, chbCustomPage);
}

void AppController::updatePageView() {}

void AppController::redrawPage() {}

void AppController::redrawFrames() {}

void AppController::setPageNumber(int pageNumber) {
  const auto& settings = getProjectSettings();
  const int pagesCount = getPagesCount();
  if (!settings || pagesCount < 1) return;
  settings->setPageNumber(std::clamp(pageNumber, 1, pagesCount));
  updatePageView();
}

void AppController::setTextPageNumber() {}

void AppController::setZoomType(ProjectSettings::ZoomType) {}

void AppController::setZoomPercentage(const zef::lang::Decimal&) {}

void AppController::setZoomPercentage(const QString&) {}

void AppController::setTextZoomPercentage() {}

zef::lang::Decimal AppController::toZoomPercentage(double) { return zef::lang::Decimal(100, 2); }

void AppController::onFirstPage() {}

void AppController::onPreviousPage() {}

void AppController::onNextPage() {}

void AppController::onLastPage() {}

void AppController::onTextPageNumber() {}

void AppController::onTextPageNumberKey(QKeyEvent*) {}

void AppController::onZoomIn() {}

void AppController::onZoomOut() {}

void AppController::onMenuZoomPercentage() {}

void AppController::onTextZoomPercentage() {}

void AppController::onTextZoomPercentageKey(QKeyEvent*) {}

void AppController::onZoomActual() {}

void AppController::onZoomFitPage() {}

void AppController::onZoomFitWidth() {}

void AppController::onZoomFitHeight() {}

void AppController::onPageViewContextMenuRequested(const QPoint&) {}

}  // namespace folivex::tool
