/*
 * Computes the frames of a new project from the page size and assembles them into a project with
 * one group that covers all its pages.
 */
#include "support/NewProjectRecord.h"

#include <optional>

#include "data/GroupData.h"
#include "data/PagesRange.h"

namespace folivex::test {

std::shared_ptr<data::ProjectData> newProjectRecord(std::int32_t pagesCount, float width, float height) {
  using namespace data;
  const float W = width, H = height;
  auto bounds = std::make_shared<FrameData>(0.025f * W, 0.025f * H, 0.95f * W, 0.95f * H, std::nullopt);
  // For the default 576 by 864 page, w is 518.4, h 388.8, x 28.8 and y 43.2. The second frame
  // starts at 412.56, which is 19.44 above the end of the first.
  const float w = 0.9f * W, h = 0.45f * H;
  const float x = (W - w) / 2, y = (H - 2 * h) / 2;
  auto layout = PageData::builder().build();
  // Clones keep the project's bounds, the layout's first frame and the back bounds separate
  // objects, so changing one leaves the others alone.
  layout->getFrames().push_back(bounds->clone());
  layout->getFrames().push_back(std::make_shared<FrameData>(x, y, w, h, false));
  layout->getFrames().push_back(std::make_shared<FrameData>(x, y + 0.95f * h, w, h, false));
  auto project = ProjectData::builder()
                     .pagesCount(pagesCount)
                     .frontBackPages(true)
                     .uniformAutoFrameBounds(true)
                     .autoFrameBounds(bounds)
                     .backAutoFrameBounds(Optional<FrameData>::of(bounds->clone()))
                     .build();
  project->getGroups().push_back(std::make_shared<GroupData>(GroupData::GENERAL_GROUP_NAME,
                                                             std::make_shared<PagesRange>(pagesCount), layout,
                                                             Optional<PageData>::of(layout->clone())));
  return project;
}

}  // namespace folivex::test
