#pragma once

#include <cstdint>
#include <memory>

#include "data/ProjectData.h"

namespace folivex::test {

// The record of a new project on a document whose pages measure width × height points in
// crop space: one general group, bounds at 2.5 % of the page, an upper and a lower crop frame
// that overlap by 5 %, front/back pages and uniform bounds on.
std::shared_ptr<data::ProjectData> newProjectRecord(std::int32_t pagesCount, float width = 576, float height = 864);

}  // namespace folivex::test
