#pragma once

namespace folivex::pdf {

// Values of the PDF layer, in PDF user space (y upwards).

struct PdfRectangle {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
};

struct PdfPoint {
  double x = 0;
  double y = 0;
  bool operator==(const PdfPoint&) const = default;
};

// x' = a·x + c·y + e, y' = b·x + d·y + f (PDF's order).
struct PdfMatrix {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  PdfPoint apply(PdfPoint p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
  // this, then other.
  PdfMatrix then(const PdfMatrix& o) const {
    return {a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d, e * o.a + f * o.c + o.e,
            e * o.b + f * o.d + o.f};
  }
  bool operator==(const PdfMatrix&) const = default;
};

}  // namespace folivex::pdf
