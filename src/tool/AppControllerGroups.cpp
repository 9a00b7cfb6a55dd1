// The page groups: the groups table, its commands and the page's group chooser.
#include "tool/AppController.h"

namespace folivex::tool {

void AppController::initGroupsView() {}

void AppController::updatePageGroup() {}

void AppController::onAddGroup() {}

void AppController::onEditGroup() {}

void AppController::onDeleteGroup() {}

void AppController::onPageGroup() {}

}  // namespace folivex::tool
