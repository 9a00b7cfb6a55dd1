#include "service/render/PageImage.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

namespace folivex::service::render {

namespace {

// out[i] = min(a[i], b[i]) over separate buffers. Blocks of a fixed length let the compiler use
// vector code at -O2 as well; the rest goes one by one.
void darkest(unsigned char* __restrict out, const unsigned char* __restrict a, const unsigned char* __restrict b,
             std::size_t count) {
  constexpr std::size_t kBlock = 64;
  std::size_t i = 0;
  for (; i + kBlock <= count; i += kBlock) {
    for (std::size_t j = 0; j < kBlock; ++j) {
      out[i + j] = std::min(a[i + j], b[i + j]);
    }
  }
  for (; i < count; ++i) {
    out[i] = std::min(a[i], b[i]);
  }
}

}  // namespace

void thicken(PageImage& image) {
  const std::size_t n = static_cast<std::size_t>(image.components);
  const std::size_t stride = image.stride();
  if (stride <= n) {
    return;
  }
  // The 2 × 2 minimum as two passes: each sample takes the darker of itself and its left
  // neighbour (read from a copy of the row), then of itself and the sample above (bottom to top,
  // from a copy of the row above taken before the second pass reaches it).
  std::vector<unsigned char> copy(stride);
  for (int y = 0; y < image.height; ++y) {
    unsigned char* row = image.row(y);
    std::copy(row, row + stride, copy.data());
    darkest(row + n, copy.data() + n, copy.data(), stride - n);
  }
  for (int y = image.height - 1; y > 0; --y) {
    unsigned char* row = image.row(y);
    std::copy(row, row + stride, copy.data());
    darkest(row, copy.data(), image.row(y - 1), stride);
  }
}

namespace {

struct PngFailure {
  char message[256] = "";
  bool created = false;  // this call made the file, so a failure removes it
  bool wasEmpty = false;  // an empty file that was there before: a failure makes it empty again
};

// Opens the image file without ever truncating one that holds something: a new file, or an empty
// regular one (a temporary file that the requester made for the image). Returns 0 or an errno value.
int openImageFile(const char* path, PngFailure* failure, std::FILE** file) {
  int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) {
    failure->created = true;
  } else {
    if (errno != EEXIST) return errno;
    fd = ::open(path, O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno == ELOOP ? EEXIST : errno;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size != 0) {
      ::close(fd);
      return EEXIST;
    }
    failure->wasEmpty = true;
  }
  *file = ::fdopen(fd, "wb");
  if (*file == nullptr) {
    const int error = errno;
    ::close(fd);
    failure->wasEmpty = false;
    return error;
  }
  return 0;
}

void onPngError(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  std::snprintf(failure->message, sizeof failure->message, "%s", message);
  png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// libpng reports errors with longjmp: nothing in here may own a C++ object with a destructor.
// Returns 0 on success, else an errno value (or -1 for a libpng error described in failure).
int writePngFile(const char* path, const PageImage* image, PngFormat format, int level, unsigned char* packed,
                 PngFailure* failure) {
  std::FILE* opened = nullptr;
  if (const int error = openImageFile(path, failure, &opened)) {
    return error;
  }
  std::FILE* volatile file = opened;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, failure, onPngError, onPngWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    std::fclose(file);
    return ENOMEM;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return -1;
  }
  png_init_io(png, file);
  png_set_compression_level(png, level);
  // Rendered pages are mostly long runs of one value, which deflate packs well unfiltered;
  // choosing a filter for every row (libpng's default) costs more time than drawing the page.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  const int colorType = format == PngFormat::COLOR ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY;
  const int depth = format == PngFormat::BLACK_AND_WHITE ? 1 : 8;
  png_set_IHDR(png, info, static_cast<png_uint_32>(image->width), static_cast<png_uint_32>(image->height), depth,
               colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image->height; ++y) {
    const unsigned char* row = image->row(y);
    if (format == PngFormat::BLACK_AND_WHITE) {
      // One bit a pixel, most significant bit first; 1 is white.
      const int bytes = (image->width + 7) / 8;
      std::memset(packed, 0, static_cast<std::size_t>(bytes));
      for (int x = 0; x < image->width; ++x) {
        if (row[x * image->components] >= 128) {
          packed[x >> 3] |= static_cast<unsigned char>(0x80u >> (x & 7));
        }
      }
      png_write_row(png, packed);
    } else {
      png_write_row(png, row);
    }
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  if (std::fflush(file) != 0 || std::ferror(file) != 0) {
    const int error = errno != 0 ? errno : EIO;
    std::fclose(file);
    return error;
  }
  if (std::fclose(file) != 0) {
    return errno != 0 ? errno : EIO;
  }
  return 0;
}

}  // namespace

void writePng(const std::filesystem::path& path, const PageImage& image, PngFormat format, int compressionLevel) {
  const int expected = format == PngFormat::COLOR ? 3 : 1;
  if (image.components != expected && !(format == PngFormat::BLACK_AND_WHITE && image.components >= 1)) {
    throw std::invalid_argument("The image has " + std::to_string(image.components) +
                                " components per pixel, which this PNG format cannot take");
  }
  if (image.width <= 0 || image.height <= 0) {
    throw std::invalid_argument("An empty image cannot be written as PNG");
  }
  std::vector<unsigned char> packed(static_cast<std::size_t>(image.width + 7) / 8);
  PngFailure failure;
  errno = 0;
  const int result = writePngFile(path.c_str(), &image, format, compressionLevel, packed.data(), &failure);
  if (result == 0) {
    return;
  }
  if (failure.created) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
  } else if (failure.wasEmpty) {
    // The stream is closed; the file was empty before and is made so again.
    if (const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC); fd >= 0) {
      [[maybe_unused]] const int ignored = ::ftruncate(fd, 0);
      ::close(fd);
    }
  }
  const std::string reason = result == EEXIST ? std::string("the file exists and is not empty")
                             : result < 0     ? std::string(failure.message)
                                              : std::generic_category().message(result);
  throw std::runtime_error("Cannot write the image file " + path.string() + ": " + reason);
}

}  // namespace folivex::service::render
