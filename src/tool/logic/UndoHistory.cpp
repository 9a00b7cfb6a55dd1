/*
 * Keeps project snapshots in a ring. dataChangeOffset_ is the slot written next, and
 * dataChangeIndex_ counts back from it to the shown snapshot, 1 being the newest. Snapshots are
 * cloned on the way in and out, so edits to the live project never reach them.
 */
#include "tool/logic/UndoHistory.h"

#include "zef/lang/ObjectUtils.h"

namespace folivex::tool {

namespace {
// The second modulo handles negative indices: -1 becomes the last slot.
constexpr int slot(int index) { return (index % UndoHistory::DATA_CHANGES_SIZE + UndoHistory::DATA_CHANGES_SIZE) %
                                       UndoHistory::DATA_CHANGES_SIZE; }
}  // namespace

void UndoHistory::start(const data::ProjectData& record) {
  initialProjectData_ = record.clone();
  dataChanges_[0] = initialProjectData_;
  dataChangesCount_ = 1;
  dataChangeOffset_ = 1;
  dataChangeIndex_ = 1;
}

void UndoHistory::saved(const data::ProjectData& record) { initialProjectData_ = record.clone(); }

void UndoHistory::closed() { initialProjectData_.reset(); }

bool UndoHistory::edit(std::shared_ptr<data::ProjectData>& live, const Editor& editor) {
  zef::lang::ObjectUtils::requireNonNull(live, "projectData");
  std::shared_ptr<data::ProjectData> copy = live->clone();
  // The editor works on a copy, so if it throws, live and the history are unchanged.
  editor(*copy);
  if (*copy == *live) return false;
  live = copy;
  push(*live);
  return true;
}

void UndoHistory::push(const data::ProjectData& record) {  if (dataChangeIndex_ >= 2) {
    // Undone snapshots are dropped: the shown one becomes the newest.
    dataChangeOffset_ = slot(dataChangeOffset_ - dataChangeIndex_ + 1);
    dataChangesCount_ = dataChangesCount_ - dataChangeIndex_ + 1;
    dataChangeIndex_ = 1;
  }
  dataChanges_[dataChangeOffset_] = record.clone();
  dataChangeOffset_ = slot(dataChangeOffset_ + 1);
  // Once the ring is full the count stays and the oldest snapshot is overwritten.
  if (dataChangesCount_ < DATA_CHANGES_SIZE) ++dataChangesCount_;
}

std::shared_ptr<data::ProjectData> UndoHistory::undo() {
  if (!canUndo()) return nullptr;
  ++dataChangeIndex_;
  return changeData();
}

std::shared_ptr<data::ProjectData> UndoHistory::redo() {
  if (!canRedo()) return nullptr;
  --dataChangeIndex_;
  return changeData();
}

bool UndoHistory::hasUnsavedChanges(const data::ProjectData& live) const {
  return initialProjectData_ && !(*initialProjectData_ == live);
}

const data::ProjectData& UndoHistory::shown() const { return *dataChanges_[slot(dataChangeOffset_ - dataChangeIndex_)]; }

std::shared_ptr<data::ProjectData> UndoHistory::changeData() { return shown().clone(); }

}  // namespace folivex::tool
