#pragma once

#include <cstddef>
#include <cstdint>

namespace folivex::test {

// Runs bytes through what the application does with a PDF it opens: open, page geometry and
// items of every page (at most a few), automatic framing of each page, the outline with the
// crop-space position of every entry. Each step either works or fails with the layer's own
// exceptions; anything else (another exception, a crash, a page count the tree does not hold)
// aborts.
void checkPdfAnalysisInput(const std::uint8_t* data, std::size_t size);

}  // namespace folivex::test
