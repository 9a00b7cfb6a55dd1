#pragma once

#include "Constants.h"
#include "zef/AbstractJFXController.h"

class QLabel;

namespace folivex::tool {

class App;

// Help -> About: the name and version, the website and the copyright line (AboutView.ui).
class AboutController : public zef::AbstractJFXController, public Constants {
  Q_OBJECT

 public:
  AboutController();

  // Opens the dialog modally over owner and returns when it has closed.
  void show(QWidget* owner, App& app);
  void postInitialize(QWidget* stage) override;

 public slots:
  // The website link: opened with the desktop's browser.
  void onWebsite();

 protected:
  void initialize() override;

 private:
  App* app = nullptr;
  QLabel* lblAppInfo = nullptr;
  QLabel* lnkWebsite = nullptr;
  QLabel* lblCopyright = nullptr;
};

}  // namespace folivex::tool
