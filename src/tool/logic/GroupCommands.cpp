/*
 * Applies the groups table's commands to the project and works out the row to select next. Page
 * membership changes through ProjectData::updatePageGroup, one page at a time and by group name,
 * while the group records themselves are added, swapped or erased in the list here. Each command
 * copies the page set it walks before it changes the project. Missing page ranges and names are
 * read as empty.
 */
#include "tool/logic/GroupCommands.h"

#include <algorithm>
#include <stdexcept>

namespace folivex::tool {

using data::GroupData;
using data::PagesRange;
using data::ProjectData;

namespace {

const GroupData& groupAt(const ProjectData& project, std::size_t row) {
  // A null entry is treated like a row past the end, so callers get a usable reference or an
  // exception.
  if (row >= project.getGroups().size() || !project.getGroups()[row]) {
    throw std::out_of_range("No group at row " + std::to_string(row));
  }
  return *project.getGroups()[row];
}

// The result refers into the group, or to one shared empty set; a caller that goes on to change
// the project must copy it.
const std::set<std::int32_t>& pagesOf(const GroupData& group) {
  static const std::set<std::int32_t> none;
  return group.getPagesRange() ? group.getPagesRange()->getPages() : none;
}

}  // namespace

GroupCommands::PageChanges GroupCommands::pageChanges(const PagesRange& before, const PagesRange& after) {
  PageChanges changes;
  // std::set_difference needs both inputs sorted, which std::set guarantees. Before {1, 2, 3} and
  // after {2, 3, 4} give added {4} and removed {1}.
  std::set_difference(after.getPages().begin(), after.getPages().end(), before.getPages().begin(),
                      before.getPages().end(), std::inserter(changes.added, changes.added.end()));
  std::set_difference(before.getPages().begin(), before.getPages().end(), after.getPages().begin(),
                      after.getPages().end(), std::inserter(changes.removed, changes.removed.end()));
  return changes;
}

std::shared_ptr<GroupData> GroupCommands::newGroupTemplate(const ProjectData& project, int selectedRow) {
  const auto rows = static_cast<int>(project.getGroups().size());
  // A row out of range falls back to row 0, but an empty group list still throws in groupAt.
  const std::size_t row = selectedRow >= 0 && selectedRow < rows ? static_cast<std::size_t>(selectedRow) : 0;
  std::shared_ptr<GroupData> group = groupAt(project, row).clone();
  group->setName(std::string());
  group->setPagesRange(std::make_shared<PagesRange>());
  return group;
}

std::set<std::string> GroupCommands::otherGroupNames(const ProjectData& project, int row) {
  std::set<std::string> names;
  const auto& groups = project.getGroups();
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (static_cast<int>(i) == row || !groups[i]) continue;
    if (groups[i]->getName()) names.insert(*groups[i]->getName());
  }
  return names;
}

bool GroupCommands::isEditableRow(const ProjectData& project, int row) {
  return row >= 1 && row < static_cast<int>(project.getGroups().size());
}

void GroupCommands::addGroup(ProjectData& project, const GroupData& group) {
  const std::string name = group.getName().value_or(std::string());
  const std::set<std::int32_t> pages = pagesOf(group);
  std::shared_ptr<GroupData> added = group.clone();
  // The new group enters the list without pages and gains them through the moves below, so no page
  // is listed in two groups at once.
  added->setPagesRange(std::make_shared<PagesRange>());
  project.getGroups().push_back(added);
  for (std::int32_t page : pages) project.updatePageGroup(page, name, false);
}

void GroupCommands::updateGroup(ProjectData& project, std::size_t row, const GroupData& edited) {
  // This reference points into the record that is replaced below, so its pages are copied first
  // and it is not used after the swap.
  const GroupData& old = groupAt(project, row);
  const std::set<std::int32_t> before = pagesOf(old);
  const PageChanges changes = pageChanges(PagesRange(before), edited.getPagesRange() ? *edited.getPagesRange() : PagesRange());
  std::shared_ptr<GroupData> replacement = edited.clone();
  // The replacement starts with the old pages, so that only the differences are moved. For {2, 3}
  // edited to {3, 4}, page 4 is moved in and page 2 goes to the general group.
  replacement->setPagesRange(std::make_shared<PagesRange>(before));
  project.getGroups()[row] = replacement;
  const std::string name = replacement->getName().value_or(std::string());
  for (std::int32_t page : changes.added) project.updatePageGroup(page, name, false);
  for (std::int32_t page : changes.removed) project.updatePageGroup(page, GroupData::GENERAL_GROUP_NAME, false);
}

void GroupCommands::deleteGroup(ProjectData& project, std::size_t row) {
  const std::set<std::int32_t> pages = pagesOf(groupAt(project, row));
  for (std::int32_t page : pages) project.updatePageGroup(page, GroupData::GENERAL_GROUP_NAME, false);
  // Erased last: the pages have to leave the group while it is still in the list.
  project.getGroups().erase(project.getGroups().begin() + static_cast<std::ptrdiff_t>(row));
}

int GroupCommands::keptRow(int row, int rows) {
  if (row < 0 || rows <= 0) return -1;
  return std::min(row, rows - 1);
}

int GroupCommands::refilledRow(int row, int rows) {
  if (row < 0) return -1;
  if (row < rows) return row;
  // Steps back by one row at most: with 3 rows, row 3 gives 2 but row 4 gives -1, where keptRow
  // would give 2.
  return row - 1 < rows ? row - 1 : -1;
}

}  // namespace folivex::tool
