#pragma once

#include <QUrl>
#include <filesystem>
#include <memory>

#include <spdlog/logger.h>

#include "Constants.h"
#include "tool/AppData.h"
#include "zef/AbstractJFXApplication.h"

namespace folivex::tool {

class AppController;

// The application: reads the per-user configuration before the main window opens and writes it
// back after the last window has closed. The main window controller is a child object of the
// application and lives as long as it.
class App : public zef::AbstractJFXApplication, public Constants {
  Q_OBJECT

 public:
  static constexpr const char* APP_CONFIG_FILE_NAME = "folivex.cfg";
  // An unreadable configuration is kept under this name beside the new one.
  static constexpr const char* BAD_APP_CONFIG_SUFFIX = ".bad";

  App();
  ~App() override;

  // Creates "<home>/.folivex" and reads "folivex.cfg" from it (the defaults when it is missing
  // or unreadable). The home folder is the user's (HOME).
  void init() override;
  void start(QMainWindow* stage) override;
  // Writes the configuration, whether it changed or not.
  void stop() override;

  AppData& getAppData() { return appData; }
  const std::filesystem::path& getAppConfigFile() const { return appConfigFile; }

  // Hands the document to the desktop's default viewer; waits for nothing.
  void showDocument(const QUrl& documentURI);

 private:
  std::shared_ptr<spdlog::logger> logger;
  AppData appData;
  std::filesystem::path appConfigFile;
};

}  // namespace folivex::tool
