/*
 * Builds new page and frame objects on every call, so a test may change one layout without
 * affecting another.
 */
#include "support/LayoutFixture.h"

#include <optional>

#include "data/FrameData.h"

namespace folivex::test {

std::shared_ptr<data::PageData> layoutAt(float x) {
  auto page = std::make_shared<data::PageData>();
  page->getFrames().push_back(std::make_shared<data::FrameData>(0, 0, 600, 800, std::nullopt));
  page->getFrames().push_back(std::make_shared<data::FrameData>(x, 10, 100, 100, false));
  return page;
}

}  // namespace folivex::test
