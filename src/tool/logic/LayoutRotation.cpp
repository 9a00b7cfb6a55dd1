/*
 * Turns a layout's frames together with its rotation, so that both describe the same view of the
 * page.
 */
#include "tool/logic/LayoutRotation.h"

#include "Utils.h"
#include "geom/Rect.h"

namespace folivex::tool {

bool LayoutRotation::rotate(data::PageData& layout, geom::Rotation r, const geom::Size& pageSize) {
  if (layout.getRotation() == r) return false;
  // Taken from the old rotation, hence before setRotation; it is negative when turning to a
  // smaller angle.
  const int delta = geom::angle(r) - geom::angle(layout.getRotation());
  for (const auto& frame : layout.getFrames()) {
    if (!frame) continue;
    // All four old values are read before the first setter runs.
    const geom::Rect turned =
        Utils::rotate(geom::Rect(frame->getX(), frame->getY(), frame->getWidth(), frame->getHeight()), pageSize, delta);
    frame->setX(turned.left());
    frame->setY(turned.top());
    frame->setWidth(turned.width());
    frame->setHeight(turned.height());
  }
  layout.setRotation(r);
  return true;
}

}  // namespace folivex::tool
