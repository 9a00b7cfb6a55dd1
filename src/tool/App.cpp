#include "tool/App.h"

namespace folivex::tool {

void App::start(QMainWindow* stage) {
  AbstractJFXApplication::start(stage);
  stage->resize(1024, 768);
  stage->show();
}

}  // namespace folivex::tool
