/*
 * Reads the project's custom pages as a range and applies an edited range through setCustomPage.
 */
#include "tool/logic/CustomPagesEdit.h"

#include <cstdint>
#include <set>

namespace folivex::tool {

data::PagesRange CustomPagesEdit::customPages(const data::ProjectData& project) {
  std::set<std::int32_t> pages;
  for (const auto& [page, layout] : project.getCustomPages()) pages.insert(page);
  return data::PagesRange(pages);
}

void CustomPagesEdit::setCustomPages(data::ProjectData& project, const data::PagesRange& range) {
  // A snapshot, because the calls below change the project's custom pages. With 2 and 5 custom and
  // a range of 5 and 7, pages 5 and 7 are set, then 2 is dropped.
  const data::PagesRange before = customPages(project);
  for (std::int32_t page : range.getPages()) project.setCustomPage(page, true);
  for (std::int32_t page : before.getPages()) {
    if (!range.containsPage(page)) project.setCustomPage(page, false);
  }
}

}  // namespace folivex::tool
