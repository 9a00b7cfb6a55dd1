#pragma once

#include "tool/AppData.h"
#include "tool/ProjectSettings.h"

namespace folivex::tool {

// The recent projects list and the view settings kept per project file in the configuration.
class RecentProjects {
 public:
  RecentProjects() = delete;

  static constexpr std::size_t RECENT_PROJECTS_SIZE = 10;

  // Records the open project (AppData's project file and record) after it was opened or saved.
  // Without a project file (a new project): default view settings, nothing else. Otherwise the
  // file's absolute path goes first in the recent list; with overrideSettings (Save As, the first
  // save) its map entry becomes a copy of the current view settings; AppData's view settings
  // become the map's entry, made from that copy when there is none (so a project opened before
  // gets its view back). Projects beyond RECENT_PROJECTS_SIZE drop off with their entries.
  // The page number of the settings installed is clamped to the project's pages.
  static void updateAppData(AppData& appData, bool overrideSettings);

  // A view carried over from another project, or stored for a PDF that is now shorter, may
  // name a page the project does not have: bring it into 1 .. pagesCount.
  static void clampPageNumber(ProjectSettings& settings, int pagesCount);
};

}  // namespace folivex::tool
