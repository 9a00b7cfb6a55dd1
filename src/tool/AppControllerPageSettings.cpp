// Page settings: excluded, custom and rotated pages, front/back pages and uniform bounds.
#include <QKeyEvent>
#include <QLineEdit>

#include "tool/AppController.h"

namespace folivex::tool {

void AppController::onFrontBackPages() {}

void AppController::onUniformAutoFrameBounds() {}

void AppController::onExcludedPage() {}

void AppController::onCustomPage() {}

void AppController::onPageRotation() {}

void AppController::onTextExcludedPages() { setTextExcludedPages(); }

void AppController::onTextCustomPages() { setTextCustomPages(); }

void AppController::onTextExcludedPagesKey(QKeyEvent*) {}

void AppController::onTextCustomPagesKey(QKeyEvent*) {}

void AppController::setTextExcludedPages() {}

void AppController::setTextCustomPages() {}

std::optional<data::PagesRange> AppController::setTextPagesRange(QLineEdit*, const data::PagesRange&) {
  return std::nullopt;
}

void AppController::updateExcludedPages() {}

void AppController::updateCustomPages() {}

void AppController::updateFrontBackPages() {}

void AppController::updateUniformAutoFrameBounds() {}

}  // namespace folivex::tool
