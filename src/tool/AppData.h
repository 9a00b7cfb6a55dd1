/*
 * Keeps the application's configuration, open project, its settings and its file path behind plain
 * accessors. The four values are independent of each other: setting one leaves the rest as they
 * were and notifies nobody, so code that switches projects has to set every part that changes.
 */
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "data/ProjectData.h"
#include "tool/AppConfig.h"
#include "tool/ProjectSettings.h"

namespace folivex::tool {

// The state of the running application; never written to a file.
class AppData {
 public:
  // The getters return references to the members, so copy the pointer to keep an object beyond the
  // next setter call.
  const std::shared_ptr<AppConfig>& getAppConfig() const { return appConfig_; }
  void setAppConfig(std::shared_ptr<AppConfig> v) { appConfig_ = std::move(v); }
  // Empty while the open project has never been saved.
  const std::optional<std::filesystem::path>& getProjectFile() const { return projectFile_; }
  void setProjectFile(std::optional<std::filesystem::path> v) { projectFile_ = std::move(v); }
  const std::shared_ptr<data::ProjectData>& getProjectData() const { return projectData_; }
  void setProjectData(std::shared_ptr<data::ProjectData> v) { projectData_ = std::move(v); }
  const std::shared_ptr<ProjectSettings>& getProjectSettings() const { return projectSettings_; }
  void setProjectSettings(std::shared_ptr<ProjectSettings> v) { projectSettings_ = std::move(v); }

 private:
  // The shared pointers are null until their setters run.
  std::shared_ptr<AppConfig> appConfig_;
  std::optional<std::filesystem::path> projectFile_;
  std::shared_ptr<data::ProjectData> projectData_;
  std::shared_ptr<ProjectSettings> projectSettings_;
};

}  // namespace folivex::tool
