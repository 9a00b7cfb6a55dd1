#pragma once

#include <optional>

#include "data/PageData.h"

namespace folivex::tool {

// The frame commands of the frames panel, on the frame list of a layout (frames[0] is the
// bounds frame). Each runs inside one project edit; each gives the row to select afterwards,
// or nullopt when it did nothing. At the ends of the list (the bounds row, the first or last
// crop frame, the last remaining crop frame, a row that does not exist) they do nothing,
// whatever state the menu items are in.
class FrameCommands {
 public:
  using Frames = data::PageData::Frames;

  // Appends a frame at (0, 0) with the size and split of a source: the last frame when
  // nothing is selected, the first crop frame for the bounds row, else the selected frame.
  // A layout holding only its bounds frame copies that frame's size, not split. An absent
  // split is copied as false, since the export refuses crop frames without one.
  static std::optional<int> add(Frames& frames, int selected);

  // Turns the selected crop frame's split over (absent counts as false).
  static std::optional<int> split(Frames& frames, int selected);

  // Removes the selected crop frame unless it is the last one; the same row stays selected,
  // or the new last row.
  static std::optional<int> remove(Frames& frames, int selected);

  // Moves the selected crop frame by delta places among the crop frames; it stays selected.
  static std::optional<int> move(Frames& frames, int selected, int delta);

 private:
  static bool isCropRow(const Frames& frames, int row);
};

}  // namespace folivex::tool
