#pragma once

#include "data/PageData.h"
#include "geom/Rotation.h"
#include "geom/Size.h"

namespace folivex::tool {

// Turning a page layout: the frames keep their place on the page content while the page turns.
class LayoutRotation {
 public:
  LayoutRotation() = delete;

  // Gives layout the rotation r. Every frame, the bounds frame included, is turned by the
  // difference of the two angles within pageSize, the page's crop-space size under the
  // layout's present rotation; split values stay. Returns false (and changes nothing) when the
  // layout already has r.
  static bool rotate(data::PageData& layout, geom::Rotation r, const geom::Size& pageSize);
};

}  // namespace folivex::tool
