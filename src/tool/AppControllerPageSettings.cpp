// Page settings: excluded, custom and rotated pages, front/back pages and uniform bounds.
#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>

#include "geom/Rotation.h"
#include "tool/AppController.h"
#include "tool/logic/CustomPagesEdit.h"
#include "tool/logic/LayoutRotation.h"
#include "tool/logic/PagesRangeText.h"

namespace folivex::tool {

using data::PagesRange;
using data::ProjectData;

// Check boxes are refreshed with setChecked, which runs no handler (handlers follow clicked and
// triggered) and still reaches the mirrored menu items; blocking their signals would cut the
// mirror off.

void AppController::onFrontBackPages() {
  if (!isOpened() || !getProjectData()) return;
  const bool value = chbFrontBackPages->isChecked();
  if (!confirm(value ? "@app.confirm.frontBackPages.true" : "@app.confirm.frontBackPages.false")) {
    updateFrontBackPages();
    return;
  }
  if (editProjectData([value](ProjectData& project) { project.updateFrontBackPages(value); })) {
    updateProjectView();
  } else {
    // A failed edit leaves the project as it was: so must the box.
    updateFrontBackPages();
  }
}

void AppController::onUniformAutoFrameBounds() {
  if (!isOpened() || !getProjectData()) return;
  const bool value = chbUniformAutoFrameBounds->isChecked();
  if (!confirm(value ? "@app.confirm.uniformAutoFrameBounds.true" : "@app.confirm.uniformAutoFrameBounds.false")) {
    updateUniformAutoFrameBounds();
    return;
  }
  const int page = getPageNumber();
  if (editProjectData([value, page](ProjectData& project) {
        if (value) {
          project.onUniformAutoFrameBounds(page);
        } else {
          project.offUniformAutoFrameBounds();
        }
      })) {
    updatePageView();
  } else {
    updateUniformAutoFrameBounds();
  }
}

void AppController::onExcludedPage() {
  const int page = getPageNumber();
  if (!isOpened() || !getProjectData() || page < 1) return;
  const bool exclude = chbExcludedPage->isChecked();
  if (editProjectData([page, exclude](ProjectData& project) { project.setExcludePage(page, exclude); })) {
    updateProjectView();
  }
}

void AppController::onCustomPage() {
  const int page = getPageNumber();
  if (!isOpened() || !getProjectData() || page < 1) return;
  const bool custom = chbCustomPage->isChecked();
  if (editProjectData([page, custom](ProjectData& project) { project.setCustomPage(page, custom); })) {
    updateProjectView();
  }
}

void AppController::onPageRotation() {
  const auto& projectData = getProjectData();
  const int page = getPageNumber();
  if (!isOpened() || !projectData || page < 1) return;
  std::optional<geom::Rotation> rotation;
  if (sender() == cmbPageRotation) {
    const QVariant ordinal = cmbPageRotation->currentData();
    if (ordinal.isValid()) rotation = geom::kRotations.at(static_cast<std::size_t>(ordinal.toInt()));
  } else {
    const int index = tggPageRotation->actions().indexOf(tggPageRotation->checkedAction());
    if (index >= 0 && index < static_cast<int>(geom::kRotations.size())) {
      rotation = geom::kRotations[static_cast<std::size_t>(index)];
    }
  }
  if (!rotation || *rotation == projectData->getPageData(page)->getRotation()) return;
  // The frames turn within the page as it is shown now, before the rotation changes.
  const geom::Size pageSize = getPageSize();
  const geom::Rotation target = *rotation;
  if (editProjectData([page, target, pageSize](ProjectData& project) {
        LayoutRotation::rotate(*project.getPageData(page), target, pageSize);
      })) {
    updatePageView();
  }
}

void AppController::onTextExcludedPages() { setTextExcludedPages(); }

void AppController::onTextCustomPages() { setTextCustomPages(); }

void AppController::onTextExcludedPagesKey(QKeyEvent* event) {
  if (event == nullptr || event->key() != Qt::Key_Escape) return;
  updateExcludedPages();
  looseFocus();
}

void AppController::onTextCustomPagesKey(QKeyEvent* event) {
  if (event == nullptr || event->key() != Qt::Key_Escape) return;
  updateCustomPages();
  looseFocus();
}

void AppController::setTextExcludedPages() {
  const auto& projectData = getProjectData();
  if (!isOpened() || !projectData) return;
  const PagesRange current = projectData->getExcludePages() ? *projectData->getExcludePages() : PagesRange();
  const std::optional<PagesRange> range = setTextPagesRange(txtExcludedPages, current);
  if (range && editProjectData([&range](ProjectData& project) {
        project.setExcludePages(std::make_shared<PagesRange>(*range));
      })) {
    updateProjectView();
  }
}

void AppController::setTextCustomPages() {
  const auto& projectData = getProjectData();
  if (!isOpened() || !projectData) return;
  const std::optional<PagesRange> range = setTextPagesRange(txtCustomPages, CustomPagesEdit::customPages(*projectData));
  if (range && editProjectData([&range](ProjectData& project) { CustomPagesEdit::setCustomPages(project, *range); })) {
    updateProjectView();
  }
}

// Save and the close question come from toolbar buttons, menus and shortcuts, none of which takes
// the focus: a page list typed without Enter is committed here, as its focus loss would.
void AppController::commitFocusedPagesText() {
  QWidget* root = getRoot();
  QWidget* focused = root != nullptr ? root->window()->focusWidget() : nullptr;
  if (focused == txtExcludedPages) {
    setTextExcludedPages();
  } else if (focused == txtCustomPages) {
    setTextCustomPages();
  }
}

std::optional<PagesRange> AppController::setTextPagesRange(QLineEdit* field, const PagesRange& current) {
  const PagesRangeText::Commit commit =
      PagesRangeText::commit(field->text().toStdString(), getPagesCount(), current);
  switch (commit.kind) {
    case PagesRangeText::Commit::Kind::INVALID:
      // Queued: this runs inside the field's focus-out, where setFocus would re-enter Qt's
      // focus code. The field's validator shows the message.
      QMetaObject::invokeMethod(
          field, [field] { field->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
      return std::nullopt;
    case PagesRangeText::Commit::Kind::UNCHANGED:
      // The stored range again, perhaps typed another way ("3,1,2"): shown in its compact form.
      if (field->text() != QString::fromStdString(commit.compactText)) {
        field->setText(QString::fromStdString(commit.compactText));
      }
      return std::nullopt;
    case PagesRangeText::Commit::Kind::CHANGED:
      return commit.range;
  }
  return std::nullopt;
}

void AppController::updateExcludedPages() {
  const auto& projectData = getProjectData();
  if (!projectData) return;
  txtExcludedPages->setText(
      QString::fromStdString(projectData->getExcludePages() ? projectData->getExcludePages()->toString() : ""));
}

void AppController::updateCustomPages() {
  const auto& projectData = getProjectData();
  if (!projectData) return;
  txtCustomPages->setText(QString::fromStdString(CustomPagesEdit::customPages(*projectData).toString()));
}

void AppController::updateFrontBackPages() {
  const auto& projectData = getProjectData();
  if (!projectData) return;
  chbFrontBackPages->setChecked(projectData->isFrontBackPages());
}

void AppController::updateUniformAutoFrameBounds() {
  const auto& projectData = getProjectData();
  if (!projectData) return;
  chbUniformAutoFrameBounds->setChecked(projectData->isUniformAutoFrameBounds());
}

}  // namespace folivex::tool
