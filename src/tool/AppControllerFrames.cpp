// The frames table and the frame commands.
#include <QAction>
#include <QSignalBlocker>
#include <QTableWidget>

#include "tool/AppController.h"
#include "tool/logic/FrameCommands.h"
#include "tool/logic/FramesTable.h"
#include "tool/logic/PageFrames.h"

namespace folivex::tool {

namespace {

// Clears only the editable flag, so the cell can still be selected and the row commands can find
// its row. The table owns the item once setItem takes it.
QTableWidgetItem* cell(const std::string& text, Qt::Alignment alignment) {
  auto* item = new QTableWidgetItem(QString::fromStdString(text));
  item->setTextAlignment(alignment);
  item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  return item;
}

// One frame command as one project edit; only a change refreshes the table and moves the selection.
template <class Command>
void runFrameCommand(AppController& controller, QTableWidget* table, int page, Command command) {
  // Read before the edit, because the refill below rebuilds the rows. It is -1 when no row is
  // selected, and the command receives that value as it is.
  const int selected = controller.selectedFrameRow();
  std::optional<int> next;
  const bool changed = controller.editProjectData([&](data::ProjectData& project) {
    // The command changes the frames of the copy that editProjectData hands in, and returns the
    // row to select afterwards, or nothing to keep the selection the refill restored.
    next = command(project.getPageData(page)->getFrames(), selected);
  });
  // False also when the command threw: editProjectData has then shown the error and left the
  // project as it was, so the table still matches it.
  if (changed) {
    // Refilled first: an added frame's row exists only after the refill.
    controller.updateFramesView();
    if (next) table->selectRow(*next);
  }
}

}  // namespace

int AppController::selectedFrameRow() const {
  // selectedRows lists just the rows selected across all columns, so a single selected cell in a
  // row does not count.
  const QModelIndexList rows = tbvFrames->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

void AppController::initFramesView() {
  connect(tbvFrames, &QTableWidget::itemSelectionChanged, this, [this] {
    // During a refill the rows are incomplete, so nothing is derived from them; updateFramesView
    // emits the signal itself once the flag is down.
    if (updatingFramesView || !isOpened()) return;
    const auto& projectData = getProjectData();
    if (!projectData) return;
    const FramesTable::Commands commands =
        FramesTable::commands(selectedFrameRow(), PageFrames::of(*projectData, getPageNumber()));
    mniSplitFrame->setVisible(commands.visible);
    mniSplitFrame->setChecked(commands.splitChecked);
    mniDeleteFrame->setVisible(commands.visible);
    mniDeleteFrame->setEnabled(commands.deleteEnabled);
    mniMoveUpFrame->setVisible(commands.visible);
    mniMoveUpFrame->setEnabled(commands.moveUpEnabled);
    mniMoveDownFrame->setVisible(commands.visible);
    mniMoveDownFrame->setEnabled(commands.moveDownEnabled);
    // The page menu's items also need an enabled table, so they stay hidden on an excluded page
    // even while a row is selected.
    mniPageSplitFrame->setVisible(commands.visible && tbvFrames->isEnabled());
    mniPageSplitFrame->setChecked(commands.splitChecked);
    mniPageDeleteFrame->setVisible(commands.visible && tbvFrames->isEnabled());
    mniPageDeleteFrame->setEnabled(commands.deleteEnabled);
    redrawFrames();
  });
}

void AppController::updateFramesView() {
  const auto& projectData = getProjectData();
  if (!isOpened() || !projectData) return;
  const int page = getPageNumber();
  const auto frames = PageFrames::of(*projectData, page);
  // Must be read before the rows are cleared, which drops the selection and would make this -1.
  const int former = selectedFrameRow();
  {
    updatingFramesView = true;
    const QSignalBlocker blocker(tbvFrames);
    tbvFrames->clearContents();
    tbvFrames->setRowCount(0);
    const auto rows = FramesTable::rows(frames);
    for (const FramesTable::Row& row : rows) {
      const int r = tbvFrames->rowCount();
      tbvFrames->insertRow(r);
      tbvFrames->setItem(r, TBC_FRAME_INDEX, cell(row.index, Qt::AlignCenter));
      tbvFrames->setItem(r, TBC_FRAME_X, cell(row.x, Qt::AlignRight | Qt::AlignVCenter));
      tbvFrames->setItem(r, TBC_FRAME_Y, cell(row.y, Qt::AlignRight | Qt::AlignVCenter));
      tbvFrames->setItem(r, TBC_FRAME_WIDTH, cell(row.width, Qt::AlignRight | Qt::AlignVCenter));
      tbvFrames->setItem(r, TBC_FRAME_HEIGHT, cell(row.height, Qt::AlignRight | Qt::AlignVCenter));
      // Two separate questions: whether the row has a split value at all, and what it is. Without
      // one the cell stays empty; a value of false gives an unchecked box.
      if (row.split) {
        auto* split = new QTableWidgetItem();
        // Without the user-checkable flag a click selects the row but cannot toggle the box, so
        // the split changes only through the command.
        split->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        split->setCheckState(*row.split ? Qt::Checked : Qt::Unchecked);
        tbvFrames->setItem(r, TBC_FRAME_SPLIT, split);
      }
    }
    const int selected = FramesTable::reselect(former, tbvFrames->rowCount());
    if (selected >= 0) tbvFrames->selectRow(selected);
    updatingFramesView = false;
  }
  // Set before the signal below, because its handler reads isEnabled to show or hide the page
  // menu's frame items.
  tbvFrames->setEnabled(!projectData->isExcludePage(page));
  mniPageAutoFrame->setEnabled(tbvFrames->isEnabled());
  mniPageAddFrame->setEnabled(tbvFrames->isEnabled());
  // The commands and the overlay follow the selection.
  emit tbvFrames->itemSelectionChanged();
}

void AppController::moveSelectedFrame(int delta) {
  runFrameCommand(*this, tbvFrames, getPageNumber(), [delta](data::PageData::Frames& frames, int selected) {
    return FrameCommands::move(frames, selected, delta);
  });
}

void AppController::onAddFrame() { runFrameCommand(*this, tbvFrames, getPageNumber(), &FrameCommands::add); }

void AppController::onSplitFrame() { runFrameCommand(*this, tbvFrames, getPageNumber(), &FrameCommands::split); }

void AppController::onDeleteFrame() { runFrameCommand(*this, tbvFrames, getPageNumber(), &FrameCommands::remove); }

void AppController::onMoveUpFrame() { moveSelectedFrame(-1); }

void AppController::onMoveDownFrame() { moveSelectedFrame(+1); }

}  // namespace folivex::tool
