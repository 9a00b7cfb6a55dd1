// The project lifecycle: new, open, save, close, exit and the recent projects.
#include <QCloseEvent>
#include <QWidget>

#include "pdf/PdfDocument.h"
#include "service/render/PdfRenderService.h"
#include "tool/App.h"
#include "tool/AppController.h"

namespace folivex::tool {

void AppController::onNewProject() {}

void AppController::onOpenProject() {}

void AppController::onCloseProject() { closeProject(); }

void AppController::onSaveProject() { saveProject(); }

void AppController::onSaveProjectAs() { saveProject(true); }

void AppController::onExit() { exit(); }

void AppController::openProject(const std::filesystem::path&) {}

void AppController::openProject(const std::optional<std::filesystem::path>&, std::shared_ptr<data::ProjectData>) {}

bool AppController::saveProject() { return saveProject(!getAppData().getProjectFile().has_value()); }

bool AppController::saveProject(bool) { return false; }

bool AppController::ensureSaved() {
  if (!isOpened()) return true;
  const auto& projectData = getProjectData();
  if (initialProjectData && projectData && *initialProjectData == *projectData) return true;
  const std::optional<bool> answer = confirmOpt("@app.confirm.saveProjectChanges");
  if (!answer) return false;
  return *answer ? saveProject() : true;
}

void AppController::closeProject() {
  if (!ensureSaved()) return;
  resetProject();
  getAppData().setProjectFile(std::nullopt);
  getAppData().setProjectData(nullptr);
  getAppData().setProjectSettings(nullptr);
  opened.set(false);
  initialProjectData = nullptr;
  updateAppView();
}

void AppController::resetProject() {
  pdfDocument.reset();
  pdfRenderService.reset();
  pdfData.clear();
  pdfData.shrink_to_fit();
}

void AppController::exit() {
  if (getStage() != nullptr) getStage()->close();
}

void AppController::onWindowClose(QCloseEvent* event) {
  if (ensureSaved()) {
    resetProject();
    event->accept();
  } else {
    event->ignore();
  }
}

void AppController::updateAppData(bool) {}

void AppController::updateProjectView() {}

}  // namespace folivex::tool
