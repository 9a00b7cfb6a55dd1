// The export (crop dialog and its background task) and the reader settings.
#include "tool/AppController.h"

namespace folivex::tool {

void AppController::onCrop() {}

void AppController::onReaderSettings() {}

}  // namespace folivex::tool
