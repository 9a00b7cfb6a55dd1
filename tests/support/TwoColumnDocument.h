#pragma once

#include <filesystem>

namespace folivex::test {

// The benchmarks' text-heavy document: letter pages with a running head, two columns of 9-point
// Times on 11-point leading (58 lines each), a page number and, when asked, a small figure of
// strokes and a filled box.
struct TwoColumnDocument {
  static constexpr int LINES_PER_COLUMN = 58;

  static void write(const std::filesystem::path& path, int pages, bool withFigure);
};

}  // namespace folivex::test
