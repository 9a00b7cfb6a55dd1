#pragma once

#include <array>
#include <functional>
#include <memory>

#include "data/ProjectData.h"

namespace folivex::tool {

// The undo history of the open project: a ring of DATA_CHANGES_SIZE snapshots that Undo and Redo
// move through, and the snapshot taken at open or save against which unsaved changes are found.
// Snapshots are never changed after they are stored; what the caller installs is always a copy.
// UI thread only.
class UndoHistory {
 public:
  static constexpr int DATA_CHANGES_SIZE = 10;

  using Editor = std::function<void(data::ProjectData&)>;

  // A project was opened: record is its live record. The history restarts with one snapshot.
  void start(const data::ProjectData& record);
  // The project was saved: record counts as unchanged from now on. The ring stays as it is.
  void saved(const data::ProjectData& record);
  // The project was closed: nothing counts as changed any more; the next start() restarts the ring.
  void closed();

  // One edit of the live record. The editor runs on a copy of the record (clone(): the copy
  // shares cropData and the two bounds frames with the live record, so the editor replaces those,
  // never changes them in place, and changes nothing but the record it is given). When the
  // editor throws, the live record stays as it was and the exception reaches the caller (who
  // shows it). When the copy differs from the live record, the copy becomes the live record
  // (live is reassigned) and a snapshot of it is pushed: returns true. Otherwise nothing changes
  // and it returns false.
  bool edit(std::shared_ptr<data::ProjectData>& live, const Editor& editor);
  bool canUndo() const { return started() && dataChangeIndex_ < dataChangesCount_; }
  bool canRedo() const { return started() && dataChangeIndex_ > 1; }
  // One step back or forward: a copy of that snapshot, for the caller to install as the live
  // record. Null, changing nothing, at the end of the history (or before any start()).
  std::shared_ptr<data::ProjectData> undo();
  std::shared_ptr<data::ProjectData> redo();

  // True when the live record differs by content from the snapshot taken at open or at the last
  // save; false while no project is open.
  bool hasUnsavedChanges(const data::ProjectData& live) const;
  // The snapshot taken at open or at the last save; null while no project is open.
  const std::shared_ptr<const data::ProjectData>& initialProjectData() const { return initialProjectData_; }

  // The ring's counters: the slot the next snapshot goes to, how many snapshots can be reached,
  // and how far back from the newest the shown one lies (1 = the newest).
  int dataChangeOffset() const { return dataChangeOffset_; }
  int dataChangesCount() const { return dataChangesCount_; }
  int dataChangeIndex() const { return dataChangeIndex_; }

 private:
  bool started() const { return dataChangesCount_ > 0; }
  void push(const data::ProjectData& record);
  const data::ProjectData& shown() const;
  std::shared_ptr<data::ProjectData> changeData();

  std::shared_ptr<const data::ProjectData> initialProjectData_;
  std::array<std::shared_ptr<const data::ProjectData>, DATA_CHANGES_SIZE> dataChanges_;
  int dataChangeOffset_ = 0;
  int dataChangesCount_ = 0;
  int dataChangeIndex_ = 1;
};

}  // namespace folivex::tool
