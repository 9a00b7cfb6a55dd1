#pragma once

#include <memory>

#include "data/PageData.h"

namespace folivex::test {

// A layout that tells itself apart by x: the bounds frame (0, 0, 600, 800) without a split
// value, then one unsplit crop frame (x, 10, 100, 100).
std::shared_ptr<data::PageData> layoutAt(float x);

}  // namespace folivex::test
