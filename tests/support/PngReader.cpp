/*
 * Decodes a PNG into tightly packed 8-bit samples, top row first. readPng owns the file handle and
 * does the throwing, while readInto makes the libpng calls and reports only success or failure.
 */
#include "support/PngReader.h"

#include <png.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace folivex::test {

namespace {

// libpng unwinds with longjmp: no object with a destructor lives in this frame.
bool readInto(std::FILE* file, PngPicture* picture) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // An error in a libpng call below jumps back here with a non-zero result, so this must come
  // before them.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  picture->width = static_cast<int>(png_get_image_width(png, info));
  picture->height = static_cast<int>(png_get_image_height(png, info));
  // Read before the conversions below are requested, so it keeps the depth stored in the file.
  picture->bitDepth = png_get_bit_depth(png, info);
  const int colorType = png_get_color_type(png, info);
  // Palette and alpha images are refused, so a row is exactly width * channels samples.
  if (colorType != PNG_COLOR_TYPE_GRAY && colorType != PNG_COLOR_TYPE_RGB) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  picture->channels = colorType == PNG_COLOR_TYPE_RGB ? 3 : 1;
  if (picture->bitDepth < 8) {
    // Also unpacks samples that share a byte; a 2-bit value of 1 becomes 85.
    png_set_expand_gray_1_2_4_to_8(png);
  }
  if (picture->bitDepth == 16) {
    png_set_strip_16(png);
  }
  // Applies the requested conversions to the row layout; it must come after them and before the
  // first row.
  png_read_update_info(png, info);
  picture->samples.resize(static_cast<std::size_t>(picture->width) * picture->height * picture->channels);
  for (int y = 0; y < picture->height; ++y) {
    png_read_row(png, picture->samples.data() + static_cast<std::size_t>(y) * picture->width * picture->channels,
                 nullptr);
  }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

PngPicture readPng(const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    throw std::runtime_error("Cannot open " + path.string());
  }
  PngPicture picture;
  const bool ok = readInto(file, &picture);
  // Closed before the check, so the handle is not leaked when this throws.
  std::fclose(file);
  if (!ok) {
    throw std::runtime_error("Not a readable gray or RGB PNG: " + path.string());
  }
  return picture;
}

}  // namespace folivex::test
