#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "data/GroupData.h"
#include "data/PagesRange.h"
#include "data/ProjectData.h"

namespace folivex::tool {

// The project-side arithmetic of the groups table's commands: what a command asks about, what
// its editor does to the record, and which row is selected afterwards. Rows are indexes into
// ProjectData::groups; row 0 is the general group, which the commands never edit or delete.
class GroupCommands {
 public:
  GroupCommands() = delete;

  // The pages an edit gives to a group and the pages it takes away.
  struct PageChanges {
    std::set<std::int32_t> added;
    std::set<std::int32_t> removed;
    bool empty() const { return added.empty() && removed.empty(); }
  };
  static PageChanges pageChanges(const data::PagesRange& before, const data::PagesRange& after);

  // The starting point of Add: a copy of the selected row's group (the first group without a
  // selection or for a row out of range) with its layouts, no name and no pages.
  static std::shared_ptr<data::GroupData> newGroupTemplate(const data::ProjectData& project, int selectedRow);
  // The names the group of row may not take: every other group's (every group's for -1).
  static std::set<std::string> otherGroupNames(const data::ProjectData& project, int row);
  // Whether Edit and Delete apply to the row (a row, and not the general group's).
  static bool isEditableRow(const data::ProjectData& project, int row);

  // Appends group (taking the pages it names out of whatever groups held them; their layouts
  // stay behind).
  static void addGroup(data::ProjectData& project, const data::GroupData& group);
  // Puts the edited copy in place of row's group: the pages it gained are taken from their
  // groups, the pages it lost go back to the general group.
  static void updateGroup(data::ProjectData& project, std::size_t row, const data::GroupData& edited);
  // Returns the row's pages to the general group and removes the row.
  static void deleteGroup(data::ProjectData& project, std::size_t row);

  // The row to select after a delete: min(row, rows - 1), -1 for none.
  static int keptRow(int row, int rows);
  // The row to select again after the table was refilled from the project: the same row while
  // the table still has it, else the one before it, else none (-1).
  static int refilledRow(int row, int rows);
};

}  // namespace folivex::tool
