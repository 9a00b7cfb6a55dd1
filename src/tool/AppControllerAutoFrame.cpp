// Automatic framing of the current page.
#include "tool/AppController.h"

namespace folivex::tool {

void AppController::onAutoFrame() {}

}  // namespace folivex::tool
