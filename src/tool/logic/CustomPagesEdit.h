#pragma once

#include "data/PagesRange.h"
#include "data/ProjectData.h"

namespace folivex::tool {

// The custom pages of a project as one page list.
class CustomPagesEdit {
 public:
  CustomPagesEdit() = delete;

  // The page numbers that have a layout of their own.
  static data::PagesRange customPages(const data::ProjectData& project);
  // Makes exactly the pages of range custom: a page already custom keeps (an equal copy of)
  // its own layout, a new one receives a copy of the layout that applied to it, and a page
  // left out drops its own layout.
  static void setCustomPages(data::ProjectData& project, const data::PagesRange& range);
};

}  // namespace folivex::tool
