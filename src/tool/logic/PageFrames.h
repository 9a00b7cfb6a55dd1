#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "data/FrameData.h"
#include "data/ProjectData.h"

namespace folivex::tool {

// The frames of one page as the frames table and the overlay show them: row 0 is the bounds
// frame (the project-wide bounds while uniform bounds are on, the back bounds for an even
// page under front/back mode), rows 1.. the crop frames of the page's layout. Row i ≥ 1 is
// always element i of the layout's frame list.
class PageFrames {
 public:
  using Frames = std::vector<std::shared_ptr<data::FrameData>>;

  // The live frame objects of the project, in row order. Missing bounds fail as the
  // project's own lookups do.
  static Frames of(const data::ProjectData& project, std::int32_t page);

  // Row indices in drawing order: ascending, with the selected crop frame moved to the end
  // (a selected bounds frame keeps its place).
  static std::vector<int> drawingOrder(int count, int selected);

  // Stores the frame of row index for the page: under uniform bounds row 0 replaces the
  // project's bounds (the back bounds for an even page under front/back mode), every other
  // row replaces the layout's frame. The stored object is replaced, never changed in place.
  // An index outside the rows changes nothing and gives false.
  static bool replace(data::ProjectData& project, std::int32_t page, int index, const data::FrameData& frame);

 private:
  static bool usesBackBounds(const data::ProjectData& project, std::int32_t page);
};

}  // namespace folivex::tool
