// The frames table and the frame commands.
#include "tool/AppController.h"

namespace folivex::tool {

void AppController::initFramesView() {}

void AppController::updateFramesView() {}

void AppController::moveSelectedFrame(int) {}

void AppController::onAddFrame() {}

void AppController::onSplitFrame() {}

void AppController::onDeleteFrame() {}

void AppController::onMoveUpFrame() { moveSelectedFrame(-1); }

void AppController::onMoveDownFrame() { moveSelectedFrame(+1); }

}  // namespace folivex::tool
