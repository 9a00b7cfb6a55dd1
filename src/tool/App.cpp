#include "tool/App.h"

#include <QDir>
#include <QMainWindow>
#include <stdexcept>
#include <system_error>

#include "Utils.h"
#include "engine/ExportFolder.h"
#include "tool/AppConfig.h"
#include "tool/AppController.h"
#include "zef/DesktopOpener.h"
#include "zef/Logging.h"

namespace folivex::tool {

namespace {

// The unreadable file is moved aside so that the configuration written at the end cannot
// destroy what it held (a later version's file, a file a disk error made unreadable for now).
// Returns the kept file, or nothing when it could not be moved.
std::optional<std::filesystem::path> keepUnreadable(const std::filesystem::path& file) {
  std::filesystem::path kept = file;
  kept += App::BAD_APP_CONFIG_SUFFIX;
  std::error_code error;
  std::filesystem::rename(file, kept, error);
  if (error) return std::nullopt;
  return kept;
}

}  // namespace

App::App() : logger(zef::logger("App")) {}

App::~App() = default;

void App::init() {
  appData = AppData();
  // What an export of a run that was killed or crashed left in the temporary folder.
  engine::ExportFolder::removeLeftovers();
  const std::filesystem::path folder =
      std::filesystem::absolute(std::filesystem::path(QDir::homePath().toStdString()) / ".folivex");
  // A folder that cannot be made stops the start-up: there would be nowhere to keep the settings.
  std::filesystem::create_directories(folder);
  appConfigFile = folder / APP_CONFIG_FILE_NAME;

  std::shared_ptr<AppConfig> appConfig;
  if (std::filesystem::exists(appConfigFile)) {
    try {
      appConfig = Utils::readZippedAs<AppConfig>(AppConfig::X_STREAM(), appConfigFile);
    } catch (const std::exception& e) {
      const auto kept = keepUnreadable(appConfigFile);
      if (kept) {
        logger->error("Failed to load app config from '{}'! It is kept as '{}'. {}", appConfigFile.string(),
                      kept->string(), e.what());
      } else {
        logger->error("Failed to load app config from '{}'! It could not be kept aside and is replaced at the end. {}",
                      appConfigFile.string(), e.what());
      }
    }
  }
  appData.setAppConfig(appConfig ? appConfig : std::make_shared<AppConfig>());
}

void App::start(QMainWindow* stage) {
  AbstractJFXApplication::start(stage);
  // A child object: it lives as long as the application, past the window it fills.
  auto* appController = new AppController(*this);
  appController->setParent(this);
  appController->assignStage(stage, false);
  stage->show();
}

void App::stop() {
  try {
    Utils::writeZipped(AppConfig::X_STREAM(), appData.getAppConfig(), appConfigFile);
  } catch (const std::exception& e) {
    logger->error("Failed to save app config to '{}'! {}", std::filesystem::absolute(appConfigFile).string(), e.what());
  }
}

void App::showDocument(const QUrl& documentURI) {
  if (documentURI.isEmpty()) throw std::invalid_argument("documentURI is marked non-null but is null");
  zef::DesktopOpener::instance().open(QUrl(QString::fromLatin1(documentURI.toEncoded())));
}

}  // namespace folivex::tool
