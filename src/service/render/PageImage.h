#pragma once

#include <filesystem>
#include <vector>

namespace folivex::service::render {

// A rendered page: 8-bit samples, one (gray) or three (RGB) per pixel, rows packed top to bottom;
// 255 is white.
struct PageImage {
  int width = 0;
  int height = 0;
  int components = 1;
  std::vector<unsigned char> samples;

  PageImage() = default;
  PageImage(int w, int h, int n)
      : width(w), height(h), components(n), samples(static_cast<std::size_t>(w) * h * n, 255) {}

  std::size_t stride() const { return static_cast<std::size_t>(width) * components; }
  unsigned char* row(int y) { return samples.data() + stride() * y; }
  const unsigned char* row(int y) const { return samples.data() + stride() * y; }
};

// Thickens dark strokes by one pixel: every sample becomes the darkest of itself and its left,
// upper and upper-left neighbours. On an e-ink screen thin strokes of text break up once the page is
// scaled down and reduced to few gray levels; one more pixel keeps them whole at any density
// without filling the counters of letters, as a larger neighbourhood would at low densities.
void thicken(PageImage& image);

enum class PngFormat {
  COLOR,            // 8-bit RGB (three components)
  GRAY,             // 8-bit gray (one component)
  BLACK_AND_WHITE,  // 1-bit gray from one component: samples below 128 are black
};

// zlib level for the PNG files, with rows unfiltered. Measured with bench/bench_render on text pages
// at 300 dpi: levels 2 and 3 encode as fast as level 1 and a few per cent smaller; from level 4 on
// encoding takes two to ten times longer for 10-20 per cent less.
inline constexpr int kDefaultPngCompression = 3;

// Writes the image as a PNG file at path: a new file, or an empty one that the caller made for it.
// A file that holds anything (another image, the PDF being rendered) is never truncated: writing
// fails. Throws std::runtime_error naming the path when the file cannot be written; a file made
// here is then removed, an empty one that was there is left empty.
void writePng(const std::filesystem::path& path, const PageImage& image, PngFormat format,
              int compressionLevel = kDefaultPngCompression);

}  // namespace folivex::service::render
