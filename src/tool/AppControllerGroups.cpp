// The page groups: the groups table, its commands and the page's group chooser.
#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QMenu>
#include <QSignalBlocker>
#include <QTableWidget>

#include "tool/AppController.h"
#include "tool/GroupController.h"
#include "tool/logic/GroupCommands.h"
#include "zef/MnemonicText.h"

namespace folivex::tool {

using data::GroupData;
using data::ProjectData;

namespace {

// The group a radio item of the Page Group submenu stands for: its data (the exact name; the
// shown text has its ampersands doubled), or for the fixed first item its text.
QString groupNameOf(const QAction* item) {
  return item->data().isValid() ? item->data().toString() : item->text();
}

}  // namespace

// Edit and Delete start disabled, since they need a selected row. Later selection changes in the
// table run updateGroupCommands, which decides again.
void AppController::initGroupsView() {
  mniEditGroup->setEnabled(false);
  mniDeleteGroup->setEnabled(false);
  connect(tbvGroups, &QTableWidget::itemSelectionChanged, this, &AppController::updateGroupCommands);
}

void AppController::updateGroupCommands() {
  // Edit and Delete never apply to the general group, the first row.
  const bool editable = getSelectedGroupRow() >= 1;
  mniEditGroup->setEnabled(editable);
  mniDeleteGroup->setEnabled(editable);
}

// Rebuilds both choosers from the project's groups, in the order of the groups. It leaves the
// page's own group unmarked: updatePageGroup marks it when updateProjectView goes on to
// updatePageView.
void AppController::refillPageGroupChooser() {
  // Clearing the box and adding the first entry to an empty one both change its current index.
  // With signals on, onPageGroup could take that for a choice by the user.
  const QSignalBlocker comboBlocker(cmbPageGroup);
  for (QAction* item : tggPageGroup->actions()) {
    if (item != mniPageGroupGeneral) {
      tggPageGroup->removeAction(item);
      mnuPageGroup->removeAction(item);
      // Deleted later, not at once: the refill can run from this very item's triggered signal, by
      // way of onPageGroup and updateProjectView, and an object must not be destroyed while it is
      // still emitting.
      item->deleteLater();
    }
  }
  cmbPageGroup->clear();
  const auto& projectData = getProjectData();
  if (!projectData) return;
  const QString general = QString::fromUtf8(GroupData::GENERAL_GROUP_NAME);
  for (const auto& group : projectData->getGroups()) {
    const QString name = QString::fromStdString(group->getName().value_or(""));
    cmbPageGroup->addItem(name);
    // The general group's item is the view's own first one.
    if (name == general) continue;
    QAction* item = mnuPageGroup->addAction(zef::escapeMnemonics(name));
    item->setData(name);
    item->setCheckable(true);
    tggPageGroup->addAction(item);
    // QAction emits triggered when the user activates it, not on setChecked, so updatePageGroup
    // can tick an item without starting a move.
    connect(item, &QAction::triggered, this, &AppController::onPageGroup);
  }
}

// Returns the zero-based row, or -1 when no row is selected. Callers must test the result before
// using it as an index into the groups.
int AppController::getSelectedGroupRow() const {
  const QModelIndexList rows = tbvGroups->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

// Shows the current page's group in the combo box and in the submenu without changing the project.
// onPageGroup also calls it to take back a choice that was cancelled or failed.
void AppController::updatePageGroup() {
  const auto& projectData = getProjectData();
  const int page = getPageNumber();
  if (!isOpened() || !projectData || page < 1) return;
  const QString name = QString::fromStdString(projectData->getPageGroup(page));
  {
    const QSignalBlocker blocker(cmbPageGroup);
    // findText gives -1 for a name that is not in the list, and index -1 leaves the box without a
    // current entry.
    cmbPageGroup->setCurrentIndex(cmbPageGroup->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
  }
  for (QAction* item : tggPageGroup->actions()) {
    if (groupNameOf(item) == name) {
      item->setChecked(true);
      break;
    }
  }
}

void AppController::onAddGroup() {
  const auto& projectData = getProjectData();
  if (!isOpened() || !projectData) return;
  // The dialog edits a template that is not yet in the project, so cancelling it, or refusing the
  // question below, leaves nothing to undo.
  const std::shared_ptr<GroupData> group = GroupCommands::newGroupTemplate(*projectData, getSelectedGroupRow());
  GroupController dialog;
  const std::shared_ptr<GroupData> edited =
      dialog.edit(getStage(), group, GroupCommands::otherGroupNames(*projectData, -1), getPagesCount());
  if (!edited) return;
  const auto& pages = edited->getPagesRange()->getPages();
  // A group created without pages takes none from other groups, so it needs no confirmation.
  if (!pages.empty() &&
      !confirm("@app.confirm.createGroup", edited->getName().value_or(""), static_cast<int>(pages.size()))) {
    return;
  }
  if (editProjectData([&edited](ProjectData& project) { GroupCommands::addGroup(project, *edited); })) {
    updateProjectView();
    // The new group is expected in the last row: with four rows after the refill, row 3 is
    // selected.
    tbvGroups->selectRow(tbvGroups->rowCount() - 1);
  }
}

void AppController::onEditGroup() {
  const auto& projectData = getProjectData();
  const int row = getSelectedGroupRow();
  if (!isOpened() || !projectData || !GroupCommands::isEditableRow(*projectData, row)) return;
  const std::shared_ptr<GroupData> group = projectData->getGroups()[row];
  GroupController dialog;
  // Passing the edited row, where onAddGroup passes -1, keeps the group's own name out of the
  // taken names, so it can be kept unchanged.
  const std::shared_ptr<GroupData> edited =
      dialog.edit(getStage(), group, GroupCommands::otherGroupNames(*projectData, row), getPagesCount());
  if (!edited) return;
  const GroupCommands::PageChanges changes = GroupCommands::pageChanges(*group->getPagesRange(), *edited->getPagesRange());
  // A mere rename leaves the page changes empty and is applied without a question.
  if (!changes.empty() && !confirm("@app.confirm.updateGroup", edited->getName().value_or(""),
                                   static_cast<int>(changes.added.size()), static_cast<int>(changes.removed.size()))) {
    return;
  }
  if (editProjectData([&edited, row](ProjectData& project) {
        GroupCommands::updateGroup(project, static_cast<std::size_t>(row), *edited);
      })) {
    updateProjectView();
    tbvGroups->selectRow(row);
  }
}

void AppController::onDeleteGroup() {
  const auto& projectData = getProjectData();
  const int row = getSelectedGroupRow();
  if (!isOpened() || !projectData || !GroupCommands::isEditableRow(*projectData, row)) return;
  const GroupData& group = *projectData->getGroups()[row];
  const auto pagesCount = static_cast<int>(group.getPagesRange()->getPages().size());
  if (pagesCount > 0 && !confirm("@app.confirm.deleteGroup", group.getName().value_or(""), pagesCount)) return;
  if (editProjectData(
          [row](ProjectData& project) { GroupCommands::deleteGroup(project, static_cast<std::size_t>(row)); })) {
    updateProjectView();
    const int kept = GroupCommands::keptRow(row, tbvGroups->rowCount());
    if (kept >= 0) tbvGroups->selectRow(kept);
  }
}

// Handles both choosers. The sender tells which one was used, because the other still shows the
// old group at this point.
void AppController::onPageGroup() {
  const auto& projectData = getProjectData();
  const int page = getPageNumber();
  if (!isOpened() || !projectData || page < 1) return;
  std::optional<QString> name;
  if (sender() == cmbPageGroup) {
    if (cmbPageGroup->currentIndex() >= 0) name = cmbPageGroup->currentText();
  } else if (QAction* item = tggPageGroup->checkedAction()) {
    name = groupNameOf(item);
  }
  if (!name) return;
  const std::string target = name->toStdString();
  // Choosing the group the page already has ends here, before the question and without an edit.
  if (target == projectData->getPageGroup(page)) return;
  // The answer has three outcomes: true moves the page and copies the page data, false moves it
  // without the copy, and no answer cancels the move and restores the choosers.
  const std::optional<bool> answer = confirmOpt("@app.confirm.updateGroupPageData", target);
  if (!answer) {
    updatePageGroup();
    return;
  }
  const bool copyPageData = *answer;
  if (editProjectData([page, &target, copyPageData](ProjectData& project) {
        project.updatePageGroup(page, target, copyPageData);
      })) {
    updateProjectView();
  } else {
    // A failed move leaves the page in its group: so must the chooser.
    updatePageGroup();
  }
}

}  // namespace folivex::tool
