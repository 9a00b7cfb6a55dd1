/*
 * Computes how a frame is cut into parts and how each part is scaled, turned and placed on an
 * output page. A split frame is cut by the vertical extents of its items; isTurned() and
 * quarterTurn() supply the extra turn that placePart() takes. The functions keep no state, and
 * placement expects the part in crop space but the crop box in full-page space.
 */
#include "engine/FramePlacement.h"

#include <algorithm>
#include <cmath>

#include "Utils.h"
#include "geom/Segment.h"

namespace folivex::engine {

using geom::Rect;
using geom::Segment;
using geom::Size;

Size displaySizeInPoints(float widthInches, float heightInches) { return {widthInches * 72.0f, heightInches * 72.0f}; }

bool isTurned(data::CropData::FramesOrientation orientation, const Size& screen, const Rect& part) {
  using Orientation = data::CropData::FramesOrientation;
  const bool portraitScreen = isPortrait(screen.width(), screen.height());
  switch (orientation) {
    case Orientation::DEFAULT:
      return false;
    case Orientation::AUTO:
      // A square counts as landscape here, for the screen and the part alike. A screen of 300 by
      // 400 turns a part of 500 by 200 but leaves one of 200 by 500 upright.
      return portraitScreen != isPortrait(part.width(), part.height());
    case Orientation::PORTRAIT:
      // Strict, so that a square screen is turned neither for this setting nor for LANDSCAPE.
      return screen.height() < screen.width();
    case Orientation::LANDSCAPE:
      return portraitScreen;
  }
  return false;
}

int quarterTurn(data::CropSettings::Rotation direction) {
  return direction == data::CropSettings::Rotation::CLOCKWISE ? 90 : 270;
}

PartPlacement placePart(const Rect& part, const Rect& cropBox, const Size& fullPage, int totalRotation, int turn,
                        const Size& screen, bool fit) {
  Rect r = part;
  Rect b = cropBox;
  Size p = fullPage;
  if (turn != 0) {
    // Each rectangle turns inside the area it is measured in: the part in the crop box, the crop
    // box in the full page. Only then can their corners be added below.
    r = Utils::rotate(part, Size(cropBox.width(), cropBox.height()), turn);
    b = Utils::rotate(cropBox, fullPage, turn);
    p = Size(fullPage.height(), fullPage.width());
  }

  PartPlacement out;
  // Each quotient in single precision, then widened.
  out.sx = static_cast<double>(screen.width() / r.width());
  out.sy = static_cast<double>(screen.height() / r.height());
  // The smaller scale keeps the whole part on the screen: a part of 200 by 100 on a screen of 400
  // by 400 has scales 2 and 4, takes 2 and covers 400 by 200.
  if (fit) out.sx = out.sy = std::min(out.sx, out.sy);
  const double sx = out.sx;
  const double sy = out.sy;

  const float pageWidth = static_cast<float>(sx * p.width());
  const float pageHeight = static_cast<float>(sy * p.height());
  out.pageSize = Size(pageWidth, pageHeight);

  const float left = r.left() + b.left();
  // Adding the crop box's corner moves the part from crop space to the full page. The lower edge
  // is needed because PDF boxes start there: with scale 2, a page 1600 high and a bottom of 300,
  // the box's y is 1600 - 600 = 1000.
  const float bottom = r.top() + b.top() + r.height();
  out.box.x = static_cast<float>(sx * left);
  out.box.y = static_cast<float>(pageHeight - sy * bottom);
  out.box.width = static_cast<float>(sx * r.width());
  out.box.height = static_cast<float>(sy * r.height());

  int theta = ((totalRotation + turn) % 360 + 360) % 360;
  double radians = theta * 3.141592653589793 / 180;
  // The tiny cosines and sines at right angles stay: they are what the arithmetic gives.
  double cosine = std::cos(radians);
  double sine = std::sin(radians);
  out.matrix.a = static_cast<float>(sx * cosine);
  out.matrix.b = static_cast<float>(-sy * sine);
  out.matrix.c = static_cast<float>(sx * sine);
  out.matrix.d = static_cast<float>(sy * cosine);
  // Turning about the origin leaves the page at negative coordinates; these offsets bring it back
  // onto the output page. At 90 only y becomes negative, at 270 only x, at 180 both.
  out.matrix.e = (theta == 180 || theta == 270) ? pageWidth : 0.0f;
  out.matrix.f = (theta == 90 || theta == 180) ? pageHeight : 0.0f;
  return out;
}

std::pair<float, float> findSplitOrdinates(const Rect& frame, const std::vector<Rect>& itemRects) {
  std::vector<Segment> segments;
  segments.reserve(itemRects.size());
  for (const Rect& item : itemRects) segments.emplace_back(item.top(), item.height());
  // In order of their starts, a segment can only overlap the last merged one, so a single pass
  // over them is enough.
  std::stable_sort(segments.begin(), segments.end(),
                   [](const Segment& x, const Segment& y) { return x.start() < y.start(); });

  std::vector<Segment> merged;
  for (const Segment& t : segments) {
    // Only a positive-length overlap merges; segments that touch stay apart.
    if (!merged.empty() && merged.back().intersects(t)) {
      merged.back() = merged.back().unite(t);
    } else {
      merged.push_back(t);
    }
  }

  const float middle = frame.top() + frame.height() * 0.5f;
  const float tolerance = frame.height() * 0.02f;
  for (std::size_t i = 0; i < merged.size(); ++i) {
    // The first segment that starts below the middle decides, and the cut halves the gap before
    // it. In a frame from 0 to 100, segments 0 to 70 and 80 to 100 give a cut at 75, so a segment
    // that crosses the middle stays whole.
    if (merged[i].start() > middle) {
      if (i == 0) return {merged[i].start(), merged[i].start()};
      const Segment& previous = merged[i - 1];
      float cut = (previous.start() + previous.length() + merged[i].start()) / 2;
      return {cut, cut};
    }
  }
  return {middle - tolerance, middle + tolerance};
}

std::vector<Rect> frameParts(const Rect& frame, bool split, const std::vector<Rect>& itemRects) {
  if (!split) return {frame};
  auto [first, second] = findSplitOrdinates(frame, itemRects);
  // The ordinates are positions in crop space, not heights, hence the subtractions. A frame with
  // top 100 and height 200 cut at 180 gives parts 80 and 120 high.
  return {Rect(frame.left(), frame.top(), frame.width(), first - frame.top()),
          Rect(frame.left(), second, frame.width(), frame.height() - (second - frame.top()))};
}

bool hasContent(const Rect& part, const std::vector<Rect>& itemRects) {
  return std::any_of(itemRects.begin(), itemRects.end(), [&](const Rect& item) { return item.intersects(part); });
}

}  // namespace folivex::engine
