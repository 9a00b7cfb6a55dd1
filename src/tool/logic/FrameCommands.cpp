/*
 * Edits a frame list in place and returns the row to select next. Row 0 is the bounds frame, so
 * split, remove and move first check their rows with isCropRow, and a refused command leaves the
 * list untouched.
 */
#include "tool/logic/FrameCommands.h"

#include <memory>

namespace folivex::tool {

bool FrameCommands::isCropRow(const Frames& frames, int row) {
  // The sign is tested before the cast, which would turn a negative row into a huge index.
  return row >= 1 && static_cast<std::size_t>(row) < frames.size();
}

std::optional<int> FrameCommands::add(Frames& frames, int selected) {
  if (frames.empty()) return std::nullopt;
  const data::FrameData* source = nullptr;
  if (frames.size() == 1) {
    if (selected > 0) return std::nullopt;
    source = frames[0].get();
  } else if (selected < 0) {
    source = frames.back().get();
  } else if (selected == 0) {
    source = frames[1].get();
  } else if (isCropRow(frames, selected)) {
    source = frames[selected].get();
  } else {
    return std::nullopt;
  }
  frames.push_back(std::make_shared<data::FrameData>(0.0f, 0.0f, source->getWidth(), source->getHeight(),
                                                     source->getSplit().value_or(false)));
  return static_cast<int>(frames.size()) - 1;
}

std::optional<int> FrameCommands::split(Frames& frames, int selected) {
  if (!isCropRow(frames, selected)) return std::nullopt;
  auto toggled = frames[selected]->clone();
  toggled->setSplit(!frames[selected]->getSplit().value_or(false));
  // The entry is replaced by a changed clone, so other holders of the old frame don't see the
  // toggle.
  frames[selected] = toggled;
  return selected;
}

std::optional<int> FrameCommands::remove(Frames& frames, int selected) {
  // Fewer than 3 entries means the bounds frame and at most one crop frame.
  if (!isCropRow(frames, selected) || frames.size() < 3) return std::nullopt;
  frames.erase(frames.begin() + selected);
  const int n = static_cast<int>(frames.size());
  // With four entries, removing row 3 leaves n = 3 and selects row 2; removing row 1 selects row 1
  // again.
  return selected < n ? selected : n - 1;
}

std::optional<int> FrameCommands::move(Frames& frames, int selected, int delta) {
  const int target = selected + delta;
  if (!isCropRow(frames, selected) || !isCropRow(frames, target)) return std::nullopt;
  auto frame = frames[selected];
  frames.erase(frames.begin() + selected);
  // target is the final index, so it needs no correction after the erase. Moving row 1 by 2 in
  // [bounds, a, b, c] gives [bounds, b, c, a]; inserting at the end is valid.
  frames.insert(frames.begin() + target, std::move(frame));
  return target;
}

}  // namespace folivex::tool
