#include "Utils.h"

#include "engine/CropSpace.h"

namespace folivex {

geom::Rect Utils::rotate(const geom::Rect& rect, const geom::Size& size, int angle) {
  return engine::CropSpace::rotate(rect, size, angle);
}

}  // namespace folivex
