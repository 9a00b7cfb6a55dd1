#pragma once

#include "geom/Position.h"
#include "geom/Rect.h"
#include "geom/Rotation.h"
#include "geom/Size.h"
#include "pdf/PdfTypes.h"

namespace folivex::engine {

// The mapping of one page from PDF user space (y up) into full-page space and crop space
// (y down, origin at the top-left corner of the turned area), for a total turn of the page's
// own rotation plus its layout's rotation.
//
// Full-page space spans user space from (0, 0) to the right and top edges of the media box,
// turned clockwise; crop space is full-page space shifted so that the turned crop box's
// top-left corner is the origin. The crop box is not clipped to the media box.
//
// The rectangle functions follow the single-precision arithmetic that stored frames were made
// with; cropMatrix() is the same mapping as one matrix for drawing. A renderer that draws a page
// as the user sees it uses cropMatrix() scaled by dpi / 72 and a pixmap of cropPageSize() × dpi / 72,
// so that at 72 dpi one pixel is one point of crop space.
class CropSpace {
 public:
  // mediaBox and cropBox as the PDF layer reports them; ownRotation is the page's /Rotate
  // (normally 0, 90, 180 or 270). The sum with the layout's angle is kept unreduced.
  CropSpace(const pdf::PdfRectangle& mediaBox, const pdf::PdfRectangle& cropBox, int ownRotation,
            geom::Rotation pageRotation);

  // The rectangle turned clockwise by angle (any multiple of 90, negative too) inside the unturned
  // area size. Throws std::invalid_argument("Rotation must a multiple of 90!") for other angles.
  static geom::Rect rotate(const geom::Rect& rect, const geom::Size& size, int angle);

  int totalAngle() const { return angle_; }

  // A user-space rectangle in full-page space.
  geom::Rect actualBounds(const pdf::PdfRectangle& rect) const;
  // The crop box in full-page space.
  geom::Rect actualCropBox() const;
  // A user-space rectangle in crop space.
  geom::Rect cropBounds(const pdf::PdfRectangle& rect) const;
  // A user-space point in crop space (its coordinates are taken in single precision).
  geom::Position cropPosition(const pdf::PdfPoint& position) const;
  geom::Size cropPageSize() const;
  geom::Size fullPageSize() const;

  // User space to full-page space, and user space to crop space, as matrices (x' = a·x + c·y + e,
  // y' = b·x + d·y + f). Both throw like rotate() for a total angle that is no quarter turn.
  pdf::PdfMatrix fullPageMatrix() const;
  pdf::PdfMatrix cropMatrix() const;

 private:
  pdf::PdfRectangle cropBox_;
  float fullWidth_;   // W: media box x + width
  float fullHeight_;  // H: media box y + height
  int angle_;
};

}  // namespace folivex::engine
