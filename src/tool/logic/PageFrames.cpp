/*
 * Reads and replaces the frames of a page when row 0 may be bounds shared by the whole project. of
 * and replace choose between front and back bounds by the same test, so an edited row 0 is written
 * back to where it was read.
 */
#include "tool/logic/PageFrames.h"

#include <algorithm>

namespace folivex::tool {

bool PageFrames::usesBackBounds(const data::ProjectData& project, std::int32_t page) {
  return project.isFrontBackPages() && page % 2 == 0;
}

PageFrames::Frames PageFrames::of(const data::ProjectData& project, std::int32_t page) {
  const data::PageData::Frames& frames = project.getPageData(page)->getFrames();
  if (!project.isUniformAutoFrameBounds()) return frames;
  Frames rows;
  // Room for at least one row, as the shared bounds are added even when the page has no frames.
  rows.reserve(std::max<std::size_t>(frames.size(), 1));
  if (usesBackBounds(project, page)) {
    const auto& back = project.getBackAutoFrameBounds();
    if (!back) throw data::NoValuePresentError();
    rows.push_back(back->get());
  } else {
    if (!project.getAutoFrameBounds()) throw data::NoValuePresentError();
    rows.push_back(project.getAutoFrameBounds());
  }
  // The page's own frame 0 is skipped, because the shared bounds stand in for it.
  if (frames.size() > 1) rows.insert(rows.end(), frames.begin() + 1, frames.end());
  return rows;
}

std::vector<int> PageFrames::drawingOrder(int count, int selected) {
  std::vector<int> order;
  for (int i = 0; i < count; ++i) {
    // The selected crop frame goes last, to be drawn on top: 4 frames with 2 selected give 0, 1,
    // 3, 2. Selected bounds stay first.
    if (i != selected || selected == 0) order.push_back(i);
  }
  if (selected >= 1 && selected < count) order.push_back(selected);
  return order;
}

bool PageFrames::replace(data::ProjectData& project, std::int32_t page, int index, const data::FrameData& frame) {
  // Stored as a new object, so lists returned earlier by of keep the old frame.
  auto copy = std::make_shared<data::FrameData>(frame);
  if (project.isUniformAutoFrameBounds() && index == 0) {
    if (usesBackBounds(project, page)) {
      project.setBackAutoFrameBounds(data::Optional<data::FrameData>::of(copy));
    } else {
      project.setAutoFrameBounds(copy);
    }
    return true;
  }
  data::PageData::Frames& frames = project.getPageData(page)->getFrames();
  if (index < 0 || static_cast<std::size_t>(index) >= frames.size()) return false;
  frames[index] = copy;
  return true;
}

}  // namespace folivex::tool
