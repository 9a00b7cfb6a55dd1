#pragma once

#include <string>
#include <variant>
#include <vector>

#include "pdf/PdfTypes.h"

namespace folivex::pdf {

// Events of content processing, all in the page's PDF user space (y upwards).

struct PdfLineSegment {
  PdfPoint start;
  PdfPoint end;
  bool operator==(const PdfLineSegment&) const = default;
};

// One run of text: glyphs on one baseline, moving forwards. The ascent and descent lines run
// from the run's start to its end at the font's ascent and descent (from the PDF font
// descriptor, or the standard font metrics for the standard 14 fonts).
struct PdfTextEvent {
  PdfLineSegment ascentLine;
  PdfLineSegment descentLine;
  std::string text;  // UTF-8, as far as the font maps glyphs to characters
};

// An image (also an image mask): matrix maps the image's unit square onto the page, as the PDF's
// current transformation matrix at the image operator does.
struct PdfImageEvent {
  PdfMatrix matrix;
};

// A segment of a path with the points that define it: start and end for a line; start, two
// control points and end for a Bézier curve.
struct PdfPathSegment {
  std::vector<PdfPoint> points;
  bool operator==(const PdfPathSegment&) const = default;
};

// A subpath: a move starts one; a lone move has no segments. A closed subpath has no segment for
// its closing line.
struct PdfSubpath {
  std::vector<PdfPathSegment> segments;
  bool closed = false;
  bool operator==(const PdfSubpath&) const = default;
};

// A painted path (filled, stroked or both: one event). Points are in the path's own space;
// ctm maps them to user space. Clipping paths are not reported.
struct PdfPathEvent {
  PdfMatrix ctm;
  std::vector<PdfSubpath> subpaths;
};

using PdfContentEvent = std::variant<PdfTextEvent, PdfImageEvent, PdfPathEvent>;

}  // namespace folivex::pdf
