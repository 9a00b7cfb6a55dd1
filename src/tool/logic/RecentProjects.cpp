/*
 * Moves the open project to the front of the recent list and links AppData to the view settings
 * kept for its path. List and map are trimmed together.
 */
#include "tool/logic/RecentProjects.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace folivex::tool {

void RecentProjects::updateAppData(AppData& appData, bool overrideSettings) {
  if (!appData.getProjectFile()) {
    appData.setProjectSettings(std::make_shared<ProjectSettings>());
    return;
  }
  AppConfig& config = *appData.getAppConfig();
  const std::string path = std::filesystem::absolute(*appData.getProjectFile()).string();
  auto& recent = config.getRecentProjects();
  // Removing the path before inserting it keeps it unique in the list.
  recent.erase(std::remove(recent.begin(), recent.end(), path), recent.end());
  recent.insert(recent.begin(), path);

  const auto& current = appData.getProjectSettings();
  // A separate copy, so after Save As the old path's entry does not share one object with the new
  // path's.
  auto settings = current ? ProjectSettings::Builder(*current).build() : std::make_shared<ProjectSettings>();
  auto& map = config.getProjectsSettings();
  auto& entry = map[path];
  if (overrideSettings || !entry) entry = settings;
  appData.setProjectSettings(entry);

  while (recent.size() > RECENT_PROJECTS_SIZE) {
    map.erase(recent.back());
    recent.pop_back();
  }
  if (appData.getProjectData()) clampPageNumber(*appData.getProjectSettings(), appData.getProjectData()->getPagesCount());
}

void RecentProjects::clampPageNumber(ProjectSettings& settings, int pagesCount) {
  // std::clamp is undefined when its upper bound is below 1. With 8 pages, a stored page 12
  // becomes 8.
  if (pagesCount < 1) return;
  settings.setPageNumber(std::clamp(settings.getPageNumber(), 1, pagesCount));
}

}  // namespace folivex::tool
