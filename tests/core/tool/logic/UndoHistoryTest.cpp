/*
 * Drives an undo history with short strings of operations and checks the state shown, the enabling
 * of undo and redo, and the unsaved flag. An edit runs on a copy of the live record, which
 * replaces the live pointer only when the editor succeeds and changes something. The history keeps
 * at most ten states, the opened one included, so the tenth edit pushes the opened state out. Undo
 * and redo hand back a record that the caller must install as the live one. start has to run
 * before the first edit, and saved sets the state that unsaved changes are measured against.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tool/logic/UndoHistory.h"

namespace folivex::tool {
namespace {

using data::CropData;
using data::PagesRange;
using data::ProjectData;

// A 20-page project. Edit number k replaces the excluded pages by {k}, so the excluded pages
// name the state shown: "" is the opened state, "3" the state after the third edit.
class UndoHistoryFixture {
 public:
  UndoHistoryFixture() {
    live = ProjectData::builder().pagesCount(20).build();
    // The opened record takes the first of the ten places, which leaves room for nine edits before
    // it is lost.
    history.start(*live);
  }

  std::string shown() const { return live->getExcludePages()->toString(); }

  // E edit, N no-op edit, F failing edit, U undo, R redo, S save.
  void run(const std::string& ops) {
    for (char op : ops) {
      switch (op) {
        case 'E': {
          // The counter never goes back on undo, so each edit has its own number: in EEUE the last
          // edit is 3, not a second 2. Copying k into the lambda fixes the number for this edit.
          const int k = ++edits;
          ASSERT_TRUE(history.edit(live, [k](ProjectData& r) {
            r.setExcludePages(std::make_shared<PagesRange>(std::set<std::int32_t>{k}));
          }));
          break;
        }
        case 'N':
          // Writing back the same page count leaves the record equal, and edit must answer false
          // without adding a state or dropping the redo states.
          ASSERT_FALSE(history.edit(live, [](ProjectData& r) { r.setPagesCount(r.getPagesCount()); }));
          break;
        case 'F':
          // The editor changes two parts before it throws, so a leak of the half-edited copy would
          // show as excluded page 19 or as different crop data. The counter is not raised, which
          // is why EFE ends at 2.
          EXPECT_THROW(history.edit(live,
                                    [](ProjectData& r) {
                                      r.setExcludePages(std::make_shared<PagesRange>(std::set<std::int32_t>{19}));
                                      r.setCropData(std::make_shared<CropData>());
                                      throw std::runtime_error("editor failed");
                                    }),
                       std::runtime_error);
          break;
        case 'U': install(history.undo()); break;
        case 'R': install(history.redo()); break;
        case 'S': history.saved(*live); break;
        default: FAIL() << op;
      }
    }
  }

  // Undoes as far as the history goes: the states passed on the way, joined by "|".
  std::string undoAll() {
    // A separator precedes every state, so reaching the opened state, whose text is empty, leaves
    // a final "|". An empty path means that no undo was possible at all.
    std::string path;
    while (history.canUndo()) {
      install(history.undo());
      path += "|" + shown();
    }
    return path;
  }

  UndoHistory history;
  std::shared_ptr<ProjectData> live;
  int edits = 0;

 private:
  void install(std::shared_ptr<ProjectData> record) {
    // ASSERT needs a function returning void, and a null record here would make the next call to
    // shown dereference null.
    ASSERT_TRUE(record);
    live = std::move(record);
  }
};

struct HistoryCase {
  const char* name;
  const char* ops;
  const char* shown;
  bool canUndo;
  bool canRedo;
  bool unsaved;
  const char* undoPath;  // the states that Undo then passes, oldest last
};

class UndoHistoryTest : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(UndoHistoryTest, StateEnablingAndReachableHistory) {
  const HistoryCase& c = GetParam();
  UndoHistoryFixture f;
  f.run(c.ops);
  EXPECT_EQ(f.shown(), c.shown);
  EXPECT_EQ(f.history.canUndo(), c.canUndo);
  EXPECT_EQ(f.history.canRedo(), c.canRedo);
  EXPECT_EQ(f.history.hasUnsavedChanges(*f.live), c.unsaved);
  EXPECT_EQ(f.undoAll(), c.undoPath);
  // undoAll has used up the history, and one more undo must return null rather than wrap around
  // the ring.
  EXPECT_FALSE(f.history.undo());
}

// In the full-ring case, twelve edits leave states 3 to 12. Two undos show 10, and edit 13 then
// drops 11 and 12, so undo passes 10 down to 3. The save cases show that the unsaved flag depends
// on the state shown: undoing past a save sets it and redoing to the saved state clears it.
INSTANTIATE_TEST_SUITE_P(
    Cases, UndoHistoryTest,
    ::testing::Values(
        HistoryCase{"AfterOpen", "", "", false, false, false, ""},
        HistoryCase{"OneChange", "E", "1", true, false, true, "|"},
        HistoryCase{"OneChangeUndone", "EU", "", false, true, false, ""},
        HistoryCase{"NineChangesReachTheOpenedState", "EEEEEEEEE", "9", true, false, true, "|8|7|6|5|4|3|2|1|"},
        HistoryCase{"TenChangesLoseTheOpenedState", "EEEEEEEEEE", "10", true, false, true, "|9|8|7|6|5|4|3|2|1"},
        HistoryCase{"TwelveChanges", "EEEEEEEEEEEE", "12", true, false, true, "|11|10|9|8|7|6|5|4|3"},
        HistoryCase{"ChangeAfterUndoDropsTheRedo", "EEUE", "3", true, false, true, "|1|"},
        HistoryCase{"ChangeAfterTwoUndosInAFullRing", "EEEEEEEEEEEEUUE", "13", true, false, true,
                    "|10|9|8|7|6|5|4|3"},
        HistoryCase{"NoOpPushesNothing", "EN", "1", true, false, true, "|"},
        HistoryCase{"NoOpAfterUndoKeepsTheRedo", "EEUN", "1", true, true, true, "|"},
        HistoryCase{"FailingEditorLeavesNoTrace", "EF", "1", true, false, true, "|"},
        HistoryCase{"FailingEditorThenEditIsItsOwnStep", "EFE", "2", true, false, true, "|1|"},
        HistoryCase{"UndoAndRedo", "EEUUR", "1", true, true, true, "|"},
        HistoryCase{"RedoToTheNewest", "EEUURR", "2", true, false, true, "|1|"},
        HistoryCase{"UndoBackToOpenedIsUnchanged", "EEUU", "", false, true, false, ""},
        HistoryCase{"SavedIsUnchanged", "ES", "1", true, false, false, "|"},
        HistoryCase{"SaveThenUndoIsChanged", "ESU", "", false, true, true, ""},
        HistoryCase{"SaveUndoRedoIsUnchanged", "ESUR", "1", true, false, false, "|"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UndoHistoryCountersTest, FollowTheRing) {
  UndoHistoryFixture f;
  auto counters = [&f] {
    return std::vector<int>{f.history.dataChangeOffset(), f.history.dataChangesCount(), f.history.dataChangeIndex()};
  };
  // The three numbers are the next slot to write, the states held, and how far back the shown
  // state lies, counted from 1 for the newest.
  EXPECT_EQ(counters(), (std::vector<int>{1, 1, 1}));
  f.run("EEEEEEEEE");
  // Nine edits advance the slot from 1 to 10, which wraps to 0, and fill the ring with ten states.
  // From here on the count stays at 10 while new edits overwrite the oldest.
  EXPECT_EQ(counters(), (std::vector<int>{0, 10, 1}));
  f.run("E");
  EXPECT_EQ(counters(), (std::vector<int>{1, 10, 1}));
  f.run("UUU");
  EXPECT_EQ(counters(), (std::vector<int>{1, 10, 4}));
  f.run("N");
  EXPECT_EQ(counters(), (std::vector<int>{1, 10, 4}));
  f.run("E");
  // Three undos put the index at 4, so the new edit first discards three states: the slot goes
  // back from 1 to 8 and the count from 10 to 7. Storing the edit then gives slot 9 and count 8.
  EXPECT_EQ(counters(), (std::vector<int>{9, 8, 1}));
  // Opening again restarts the ring whatever it held.
  f.history.start(*f.live);
  EXPECT_EQ(counters(), (std::vector<int>{1, 1, 1}));
  EXPECT_FALSE(f.history.canUndo());
}

TEST(UndoHistoryEditTest, EditorWorksOnACopyThatSharesOnlyTheReplacedParts) {
  UndoHistoryFixture f;
  // Holding the old record keeps it alive after edit replaces the live pointer, so it can be
  // checked for being untouched.
  const auto before = f.live;
  const auto cropData = f.live->getCropData();
  std::shared_ptr<CropData> replaced;
  ASSERT_TRUE(f.history.edit(f.live, [&](ProjectData& r) {
    EXPECT_NE(&r, before.get());
    // Crop data is shared by pointer between the live record and the stored states. An editor must
    // therefore copy and replace it as done here; changing it in place would alter the history as
    // well.
    replaced = std::make_shared<CropData>(*r.getCropData());
    replaced->setTitle("Edited");
    r.setCropData(replaced);
  }));
  EXPECT_EQ(f.live->getCropData(), replaced);
  EXPECT_EQ(before->getCropData(), cropData);
  EXPECT_TRUE(f.history.hasUnsavedChanges(*f.live));
  auto opened = f.history.undo();
  EXPECT_EQ(opened->getCropData(), cropData);
}

TEST(UndoHistoryEditTest, FailingEditorLeavesTheLiveRecordAsItWas) {
  UndoHistoryFixture f;
  f.run("E");
  const auto live = f.live;
  const auto cropData = f.live->getCropData();
  f.run("F");
  // Compares pointers: after a failure the live record is the very same object, not an equal copy.
  EXPECT_EQ(f.live, live);
  EXPECT_EQ(f.live->getCropData(), cropData);
  EXPECT_EQ(f.shown(), "1");
  EXPECT_EQ(f.history.dataChangesCount(), 2);
}

TEST(UndoHistoryEditTest, SnapshotsDoNotFollowLaterChangesOfTheLiveRecord) {
  UndoHistoryFixture f;
  f.run("E");
  // The live record's own parts (not the shared ones) may be changed in place by the views.
  f.live->getExcludePages()->addPage(5);
  // Undo and redo bring back state 1 without page 5, so the stored state has excluded pages of its
  // own. The second round with page 6 shows that the record handed out by redo is detached from
  // the store too.
  f.run("UR");
  EXPECT_EQ(f.shown(), "1");
  f.live->getExcludePages()->addPage(6);
  f.run("U");
  EXPECT_EQ(f.shown(), "");
  EXPECT_EQ(f.history.initialProjectData()->getExcludePages()->toString(), "");
}

TEST(UndoHistoryEditTest, NothingCountsAsChangedOnceClosed) {
  UndoHistoryFixture f;
  f.run("E");
  // Closing drops the reference state, so nothing is left to compare with and even an edited
  // record no longer counts as unsaved.
  f.history.closed();
  EXPECT_FALSE(f.history.hasUnsavedChanges(*f.live));
  EXPECT_EQ(f.history.initialProjectData(), nullptr);
  // A history that was never started must answer undo and redo with null instead of reading an
  // empty ring.
  UndoHistory fresh;
  EXPECT_FALSE(fresh.canUndo());
  EXPECT_FALSE(fresh.canRedo());
  EXPECT_EQ(fresh.undo(), nullptr);
  EXPECT_EQ(fresh.redo(), nullptr);
}

}  // namespace
}  // namespace folivex::tool
