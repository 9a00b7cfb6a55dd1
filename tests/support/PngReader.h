#pragma once

#include <filesystem>
#include <vector>

namespace folivex::test {

// A PNG file as the tests look at it: its header, and its pixels expanded to 8 bits per sample
// (a 1-bit image gives 0 and 255).
struct PngPicture {
  int width = 0;
  int height = 0;
  int bitDepth = 0;
  int channels = 0;  // 1 gray, 3 RGB (as stored)
  std::vector<unsigned char> samples;

  const unsigned char* at(int x, int y) const { return samples.data() + (static_cast<std::size_t>(y) * width + x) * channels; }
  // The gray value, or the mean of the three colours.
  int level(int x, int y) const {
    const unsigned char* p = at(x, y);
    return channels == 1 ? p[0] : (p[0] + p[1] + p[2]) / 3;
  }
};

// Throws std::runtime_error when the file is missing or not a PNG.
PngPicture readPng(const std::filesystem::path& path);

}  // namespace folivex::test
