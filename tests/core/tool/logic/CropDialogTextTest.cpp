/*
 * Pins two texts of the crop dialog: the output path adapted to the chosen format, and the
 * one-line summary of a reader. The path cases run as a parameterised test over a constant table.
 * The summary tests cover the default reader, a custom one and one with nothing set, since the
 * line must be produced even from incomplete settings.
 */
#include <gtest/gtest.h>

#include <array>

#include "tool/logic/CropDialogText.h"

namespace folivex::tool {
namespace {

using data::CropData;
using data::CropSettings;
using zef::lang::Decimal;

struct PathCase {
  const char* path;
  CropData::OutputFormat format;
  const char* expected;
};

class OutputFilePathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(OutputFilePathTest, SwapsTheEndingForTheFormat) {
  EXPECT_EQ(CropDialogText::outputFilePathFor(GetParam().path, GetParam().format), GetParam().expected);
}

// Only a final .pdf or .epub is replaced. Any other ending is kept and the new one is added, so
// book.txt becomes book.txt.pdf, and an empty path yields just the ending.
constexpr std::array PATH_CASES{
    PathCase{"/home/u/book.pdf", CropData::OutputFormat::EPUB, "/home/u/book.epub"},
    PathCase{"/home/u/book.epub", CropData::OutputFormat::PDF, "/home/u/book.pdf"},
    PathCase{"/home/u/book.pdf", CropData::OutputFormat::PDF, "/home/u/book.pdf"},
    PathCase{"/home/u/book", CropData::OutputFormat::EPUB, "/home/u/book.epub"},
    PathCase{"/home/u/book.txt", CropData::OutputFormat::PDF, "/home/u/book.txt.pdf"},
    PathCase{"", CropData::OutputFormat::EPUB, ".epub"},
    PathCase{"", CropData::OutputFormat::PDF, ".pdf"},
    // The ending is case-sensitive, as the file name helper is.
    PathCase{"book.PDF", CropData::OutputFormat::EPUB, "book.PDF.epub"},
};

INSTANTIATE_TEST_SUITE_P(Formats, OutputFilePathTest, ::testing::ValuesIn(PATH_CASES));

TEST(CropDialogTextTest, ReaderLineOfTheDefaultReaderShowsItsProfile) {
  EXPECT_EQ(CropDialogText::readerInfo(ReaderSettings()),
            "Kindle Paperwhite 4-10th Gen, 3.57\" x 4.83\" : 0.03\", 300 DPI, \u27F2");
}

TEST(CropDialogTextTest, ReaderLineKeepsStoredScalesAndShowsTheClockwiseArrow) {
  // The sizes mix scales on purpose: 4.2 must not be padded to 4.20, and 5.60 must not lose its
  // zero.
  auto screen = CropSettings::builder()
                    .displayWidth(Decimal::parse("4.2"))
                    .displayHeight(Decimal::parse("5.60"))
                    .displayMargins(Decimal::parse("0.10"))
                    .displayRotation(CropSettings::Rotation::CLOCKWISE)
                    .displayDensity(212)
                    .build();
  const ReaderSettings reader(ReaderSettings::ReaderType::CUSTOM, "My reader", screen);
  EXPECT_EQ(CropDialogText::readerInfo(reader), "My reader, 4.2\" x 5.60\" : 0.10\", 212 DPI, \u27F3");
}

TEST(CropDialogTextTest, ReaderLineOfAnIncompleteConfigurationNamesTheGaps) {
  // Absent values are printed as null. Without crop settings the density shows as 0 and the arrow
  // is the clockwise one, the same as for an explicit clockwise rotation.
  const ReaderSettings reader(std::nullopt, std::nullopt, nullptr);
  EXPECT_EQ(CropDialogText::readerInfo(reader), "null, null\" x null\" : null\", 0 DPI, \u27F3");
}

}  // namespace
}  // namespace folivex::tool
