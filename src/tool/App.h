#pragma once

#include "zef/AbstractJFXApplication.h"

namespace folivex::tool {

// The application class. For now it opens the (still empty) main window.
class App : public zef::AbstractJFXApplication {
  Q_OBJECT

 public:
  void start(QMainWindow* stage) override;
};

}  // namespace folivex::tool
