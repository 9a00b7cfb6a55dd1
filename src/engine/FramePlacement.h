#pragma once

#include <utility>
#include <vector>

#include "data/CropData.h"
#include "data/CropSettings.h"
#include "geom/Rect.h"
#include "geom/Rotation.h"
#include "geom/Size.h"
#include "pdf/PdfTypes.h"

namespace folivex::engine {

// The arithmetic that lays one part of a frame onto an output page. Every number follows a
// fixed mix of single and double precision so that output pages measure the same on every
// platform (the build turns floating-point contraction off for the same reason).

// Screen size in points: inches × 72, in single precision.
geom::Size displaySizeInPoints(float widthInches, float heightInches);

// A part or a screen is portrait when it is strictly narrower than high; a square counts as landscape.
inline bool isPortrait(float width, float height) { return width < height; }

// Whether the orientation setting turns a part a quarter on a screen of the given size.
bool isTurned(data::CropData::FramesOrientation orientation, const geom::Size& screen, const geom::Rect& part);

// The quarter turn for the reader's rotation direction: 90 (clockwise) or 270 degrees.
int quarterTurn(data::CropSettings::Rotation direction);

// Where one part lands on its output page.
struct PartPlacement {
  double sx = 0;            // scale of the turned part's x axis onto the screen
  double sy = 0;
  geom::Size pageSize;      // W′ × H′: the whole turned source page, scaled
  pdf::PdfRectangle box;    // the part on that page in PDF user space: what the page shows
  pdf::PdfMatrix matrix;    // draws the unturned source page (its form) onto the page
};

// part: in crop space; cropBox: the crop box in full-page space; fullPage: the full-page size
// (both for the page's own rotation plus its layout rotation); totalRotation: that sum in
// degrees; turn: 0, 90 or 270, the extra quarter turn; screen: W × H in points; fit: uniform
// scale (else each axis stretched to the screen).
PartPlacement placePart(const geom::Rect& part, const geom::Rect& cropBox, const geom::Size& fullPage,
                        int totalRotation, int turn, const geom::Size& screen, bool fit);

// Where the upper part of a split frame ends and the lower begins, from the vertical extents
// of the frame's item rectangles (crop space).
std::pair<float, float> findSplitOrdinates(const geom::Rect& frame, const std::vector<geom::Rect>& itemRects);

// The parts of a frame: the frame itself, or the upper and lower parts of a split frame.
std::vector<geom::Rect> frameParts(const geom::Rect& frame, bool split, const std::vector<geom::Rect>& itemRects);

// A part holds content when an item rectangle overlaps it with positive area.
bool hasContent(const geom::Rect& part, const std::vector<geom::Rect>& itemRects);

}  // namespace folivex::engine
