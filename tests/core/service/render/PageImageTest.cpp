/*
 * Checks two operations on images held in memory: thickening dark strokes in place and writing the
 * samples to a PNG file. Small gray pictures are drawn as strings, turned into samples, thickened
 * and turned back, so a failure shows readable rows. Written files are read back through readPng
 * and compared with the samples they came from. The failure tests expect a runtime_error and then
 * look at the disk, since existing folders, links and files with content must survive a refused
 * write.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "service/render/PageImage.h"
#include "support/PngReader.h"
#include "support/TestPaths.h"

namespace folivex::service::render {
namespace {

// A gray image from rows of '#' (black), '+' (gray 100) and '.' (white).
PageImage grayImage(const std::vector<std::string>& rows) {
  // The first row sets the width, so there must be at least one row and the others must be as
  // long.
  PageImage image(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), 1);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const char c = rows[y][x];
      image.row(y)[x] = c == '#' ? 0 : c == '+' ? 100 : 255;
    }
  }
  return image;
}

std::vector<std::string> picture(const PageImage& image) {
  std::vector<std::string> rows;
  for (int y = 0; y < image.height; ++y) {
    std::string row;
    for (int x = 0; x < image.width; ++x) {
      const unsigned char v = image.row(y)[x];
      // A value outside the three known shades becomes '?', which no expected picture contains, so
      // a blended gray fails the comparison.
      row += v == 0 ? '#' : v == 100 ? '+' : v == 255 ? '.' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

// A result pixel is the darkest of itself and its left, upper and upper left neighbours, all taken
// from the picture before thickening. The dot at column 1, row 1 therefore fills columns 1 to 2 of
// rows 1 to 2. Reading neighbours that were already darkened would smear it on to the edge.
TEST(ThickenTest, DarkStrokesGrowByOnePixelRightAndDown) {
  struct Case {
    const char* label;
    std::vector<std::string> before;
    std::vector<std::string> after;
  };
  const Case cases[] = {
      {"dot", {"....", ".#..", "....", "...."}, {"....", ".##.", ".##.", "...."}},
      {"vertical stroke", {".#...", ".#...", ".#..."}, {".##..", ".##..", ".##.."}},
      {"edges clip", {"...#", "....", "...."}, {"...#", "...#", "...."}},
      {"darkest wins", {"+#.", "...", "..."}, {"+##", "+##", "..."}},
      {"white stays white", {"...", "..."}, {"...", "..."}},
  };
  for (const Case& c : cases) {
    PageImage image = grayImage(c.before);
    thicken(image);
    EXPECT_EQ(picture(image), c.after) << c.label;
  }
}

TEST(ThickenTest, ColourChannelsThickenEachOnTheirOwn) {
  PageImage image(2, 1, 3);
  image.samples = {255, 0, 255, 255, 255, 255};  // a magenta pixel, then a white one
  thicken(image);
  // The left neighbour of a sample is three places back, in the same channel. The white pixel
  // becomes 255, min(255, 0) = 0, 255, so it turns magenta too.
  EXPECT_EQ(image.samples, (std::vector<unsigned char>{255, 0, 255, 255, 0, 255}));
}

// The components describe the image in memory, while the bit depth and channels are what the file
// must hold.
struct PngCase {
  const char* label;
  PngFormat format;
  int components;
  int bitDepth;
  int channels;
};

class WritePngTest : public ::testing::TestWithParam<PngCase> {};

TEST_P(WritePngTest, PixelsReadBackAsWritten) {
  const PngCase& c = GetParam();
  // 11 pixels wide, so that a 1-bit row does not end on a byte boundary.
  PageImage image(11, 3, c.components);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      for (int k = 0; k < c.components; ++k) {
        // The pattern varies by column, row and channel, so swapped or shifted samples show up. It
        // also falls on both sides of the black and white threshold: in row 0 of a gray image, x =
        // 5 gives 115 and x = 6 gives 138.
        image.row(y)[x * c.components + k] = static_cast<unsigned char>((x * 23 + y * 40 + k * 7) % 256);
      }
    }
  }
  const auto path = test::freshTempDir("write-png") / (std::string(c.label) + " ü & x.png");
  writePng(path, image, c.format);
  const test::PngPicture png = test::readPng(path);
  ASSERT_EQ(png.width, 11);
  ASSERT_EQ(png.height, 3);
  EXPECT_EQ(png.bitDepth, c.bitDepth);
  // A fatal check, because the loop below indexes the channels read back.
  ASSERT_EQ(png.channels, c.channels);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      for (int k = 0; k < c.channels; ++k) {
        const int written = image.row(y)[x * c.components + k];
        // One bit keeps only the side of the threshold: 127 reads back as 0 and 128 as 255.
        const int expected = c.format == PngFormat::BLACK_AND_WHITE ? (written >= 128 ? 255 : 0) : written;
        ASSERT_EQ(png.at(x, y)[k], expected) << c.label << " at " << x << "," << y;
      }
    }
  }
}

// The label becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Formats, WritePngTest,
                         ::testing::Values(PngCase{"color", PngFormat::COLOR, 3, 8, 3},
                                           PngCase{"gray", PngFormat::GRAY, 1, 8, 1},
                                           PngCase{"bw", PngFormat::BLACK_AND_WHITE, 1, 1, 1}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(WritePngFailureTest, AnUnwritablePathFailsNamingItAndLeavesOtherFilesAlone) {
  const auto dir = test::freshTempDir("write-png-failure");
  PageImage image(2, 2, 1);
  try {
    writePng(dir / "missing" / "a.png", image, PngFormat::GRAY);
    FAIL() << "writing into a missing folder succeeded";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("missing/a.png"), std::string::npos) << error.what();
  }
  // A folder in place of the file cannot be opened, and must not be removed.
  std::filesystem::create_directory(dir / "folder.png");
  EXPECT_THROW(writePng(dir / "folder.png", image, PngFormat::GRAY), std::runtime_error);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.png"));
}

}  // namespace
TEST(WritePngFailureTest, AFileThatHoldsSomethingIsNeitherTruncatedNorRemoved) {
  const auto dir = test::freshTempDir("write-png-existing");
  PageImage image(2, 2, 1);
  std::ofstream(dir / "page.pdf") << "%PDF-1.4 the document being rendered";
  std::filesystem::create_symlink(dir / "page.pdf", dir / "link.png");
  // Both names lead to the same document. Opening the link for writing would truncate its target,
  // so page.pdf is read again after either attempt.
  for (const char* name : {"page.pdf", "link.png"}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(writePng(dir / name, image, PngFormat::GRAY), std::runtime_error);
    std::ifstream in(dir / "page.pdf");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
              "%PDF-1.4 the document being rendered");
  }
  // This looks at the link itself, so it also fails if the link was replaced by a regular file.
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.png"));
  // An empty file made for the image by the requester is written.
  std::ofstream(dir / "made.png").close();
  writePng(dir / "made.png", image, PngFormat::GRAY);
  EXPECT_EQ(test::readPng(dir / "made.png").width, 2);
}

}  // namespace folivex::service::render
