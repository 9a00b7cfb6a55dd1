/*
 * Turns a page's frame list into table texts and command states, taking entry 0 as the bounds row
 * and the later entries as crop frames. Nothing is kept between calls, so a selected row has
 * meaning only for the list passed with it.
 */
#include "tool/logic/FramesTable.h"

#include <algorithm>

namespace folivex::tool {

std::string FramesTable::indexText(int row) { return row == 0 ? BOUNDS_ROW_TEXT : std::to_string(row); }

FramesTable::Row FramesTable::row(int index, const data::FrameData& frame) {
  return Row{indexText(index),
             frame.getXU().toString(),
             frame.getYU().toString(),
             frame.getWidthU().toString(),
             frame.getHeightU().toString(),
             // A crop frame without a split value (a hand-edited file) shows as not split.
             index == 0 ? frame.getSplit() : std::optional<bool>(frame.getSplit().value_or(false))};
}

std::vector<FramesTable::Row> FramesTable::rows(const std::vector<std::shared_ptr<data::FrameData>>& frames) {
  std::vector<Row> result;
  result.reserve(frames.size());
  // Each pointer is dereferenced unchecked, so the list must hold no null frame.
  for (std::size_t i = 0; i < frames.size(); ++i) result.push_back(row(static_cast<int>(i), *frames[i]));
  return result;
}

FramesTable::Commands FramesTable::commands(int selected, const std::vector<std::shared_ptr<data::FrameData>>& frames) {
  const int n = static_cast<int>(frames.size());
  Commands result;
  const bool crop = selected >= 1 && selected < n;
  result.visible = crop;
  result.splitChecked = crop && frames[selected]->getSplit().value_or(false);
  // The count includes the bounds row: with n = 2, row 1 is the last crop frame and cannot be
  // deleted.
  result.deleteEnabled = crop && n >= 3;
  result.moveUpEnabled = crop && selected >= 2;
  result.moveDownEnabled = crop && selected != n - 1;
  return result;
}

int FramesTable::reselect(int formerSelection, int rowCount) {
  if (rowCount <= 0) return -1;
  // With 4 rows, a former row 5 gives 3 and -1 gives 1; with the bounds row alone, -1 gives min(0,
  // 1) = 0.
  return std::min(rowCount - 1, formerSelection < 0 ? 1 : formerSelection);
}

}  // namespace folivex::tool
