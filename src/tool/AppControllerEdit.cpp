// Every edit of the open project, and the undo history over it.
#include <QAction>

#include "tool/AppController.h"

namespace folivex::tool {

bool AppController::editProjectData(const ProjectEditor& editor) {
  std::shared_ptr<data::ProjectData> live = getProjectData();
  if (!live) return false;
  bool changed = false;
  try {
    // The editor works on a copy, which is installed only when it succeeds: a failing editor
    // leaves the project as it was instead of half changed and out of the history.
    changed = dataChanges.edit(live, editor);
  } catch (const std::exception& e) {
    error(e);
    return false;
  }
  if (changed) {
    getAppData().setProjectData(live);
    updateDOs();
  }
  return changed;
}

void AppController::changeData() {
  updateDOs();
  updateProjectView();
}

void AppController::updateDOs() {
  mniUndo->setEnabled(isOpened() && dataChanges.canUndo());
  mniRedo->setEnabled(isOpened() && dataChanges.canRedo());
}

// At an end of the history (reached by a shortcut while the item is being disabled, say) these
// do nothing.
void AppController::onUndo() {
  std::shared_ptr<data::ProjectData> shown = dataChanges.undo();
  if (!shown) return;
  getAppData().setProjectData(shown);
  changeData();
}

void AppController::onRedo() {
  std::shared_ptr<data::ProjectData> shown = dataChanges.redo();
  if (!shown) return;
  getAppData().setProjectData(shown);
  changeData();
}

}  // namespace folivex::tool
