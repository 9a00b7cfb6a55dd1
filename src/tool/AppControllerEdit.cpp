// Every edit of the open project, and the undo history over it.
#include "tool/AppController.h"

namespace folivex::tool {

bool AppController::editProjectData(const ProjectEditor&) { return false; }

void AppController::changeData() {}

void AppController::updateDOs() {}

void AppController::onUndo() {}

void AppController::onRedo() {}

}  // namespace folivex::tool
