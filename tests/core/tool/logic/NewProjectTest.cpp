/*
 * Checks how a project record for a PDF is started and filled in. NewProject::create takes the
 * file path and derives the output path from it, then NewProject::complete adds the hash, page
 * count, title, author, frame bounds and one page group, either from plain values or from an
 * opened document. The parameterized tests compare frame positions with hand-worked numbers and
 * output names with expected strings. The remaining tests cover records without a back side, a
 * real PDF written by a fixture, and a PDF with no pages.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "pdf/PdfDocument.h"
#include "support/PdfFixtureWriter.h"
#include "support/TestPaths.h"
#include "tool/logic/NewProject.h"

namespace folivex::tool {
namespace {

namespace fs = std::filesystem;
using data::FrameData;
using data::GroupData;
using data::ProjectData;

// Single precision loses a few thousandths where the frame's x is a difference of large values
// (576 - 518.4 gives 57.600037).
constexpr float kTolerance = 1e-3f;

// Position and size are compared within kTolerance, while split must match exactly: std::nullopt
// means the frame carries no split value, which is different from false.
void expectFrame(const FrameData& frame, float x, float y, float width, float height, std::optional<bool> split) {
  EXPECT_NEAR(frame.getX(), x, kTolerance);
  EXPECT_NEAR(frame.getY(), y, kTolerance);
  EXPECT_NEAR(frame.getWidth(), width, kTolerance);
  EXPECT_NEAR(frame.getHeight(), height, kTolerance);
  EXPECT_EQ(frame.getSplit(), split);
}

struct PageCase {
  const char* name;
  float width, height;
  // The values of the new record's frames, worked out by hand from the page size.
  float boundsX, boundsY, boundsWidth, boundsHeight;
  // One x, width and height serve both crop frames, since they differ in y alone. On the 576 x 864
  // page, x and upperY are 5 % of the page (28.8 and 43.2), the width is 90 % (518.4) and the
  // height 45 % (388.8).
  float frameX, upperY, lowerY, frameWidth, frameHeight;
};

class NewProjectFramesTest : public ::testing::TestWithParam<PageCase> {};

TEST_P(NewProjectFramesTest, RecordHasTheBoundsAndTheGeneralGroup) {
  const PageCase& c = GetParam();
  auto record = NewProject::create("/books/Book.pdf");
  NewProject::complete(*record, "0a1b2c3d", 7, {.title = "The Title", .author = "An Author"}, {c.width, c.height});

  EXPECT_EQ(record->getPdfFilePath(), "/books/Book.pdf");
  EXPECT_EQ(record->getPdfHashCode(), "0a1b2c3d");
  EXPECT_EQ(record->getPagesCount(), 7);
  // The output path comes from create and must still be there after complete has run.
  EXPECT_EQ(record->getCropData()->getOutputFilePath(), "/books/Book_cropped.pdf");
  EXPECT_EQ(record->getCropData()->getTitle(), "The Title");
  EXPECT_EQ(record->getCropData()->getAuthor(), "An Author");
  EXPECT_TRUE(record->isFrontBackPages());
  EXPECT_TRUE(record->isUniformAutoFrameBounds());
  EXPECT_TRUE(record->getExcludePages()->getPages().empty());
  EXPECT_TRUE(record->getCustomPages().empty());

  // The bounds leave 2.5 % of the page free on each side: for 576 x 864 that is 14.4 and 21.6,
  // which leaves 547.2 x 820.8.
  expectFrame(*record->getAutoFrameBounds(), c.boundsX, c.boundsY, c.boundsWidth, c.boundsHeight, std::nullopt);
  ASSERT_TRUE(record->getBackAutoFrameBounds()->isPresent());
  const auto& backBounds = record->getBackAutoFrameBounds()->get();
  EXPECT_EQ(*backBounds, *record->getAutoFrameBounds());
  // The line above compares values, this one compares pointers. The back bounds start out equal to
  // the front ones but must be an object of their own, or replacing one side could not be told
  // from changing both.
  EXPECT_NE(backBounds, record->getAutoFrameBounds());

  ASSERT_EQ(record->getGroups().size(), 1u);
  const GroupData& general = *record->getGroups()[0];
  EXPECT_EQ(general.getName(), GroupData::GENERAL_GROUP_NAME);
  EXPECT_EQ(general.getPages(), "1-7");
  const auto& layout = *general.getPageData();
  EXPECT_EQ(layout.getRotation(), geom::Rotation::R_0);
  EXPECT_EQ(layout.getAutoFrameData()->getLinesPerPage(), 42);
  EXPECT_EQ(layout.getAutoFrameData()->getFrameMergingLevel(), 60.0);
  ASSERT_EQ(layout.getFrames().size(), 3u);
  expectFrame(*layout.getFrames()[0], c.boundsX, c.boundsY, c.boundsWidth, c.boundsHeight, std::nullopt);
  // The first frame of the layout has the values of the record's bounds without sharing their
  // object.
  EXPECT_NE(layout.getFrames()[0], record->getAutoFrameBounds());
  expectFrame(*layout.getFrames()[1], c.frameX, c.upperY, c.frameWidth, c.frameHeight, false);
  expectFrame(*layout.getFrames()[2], c.frameX, c.lowerY, c.frameWidth, c.frameHeight, false);
  // The lower frame overlaps the upper one by 5 % of a frame's height.
  EXPECT_NEAR(layout.getFrames()[1]->getY() + c.frameHeight - layout.getFrames()[2]->getY(), 0.05f * c.frameHeight,
              kTolerance);

  ASSERT_TRUE(general.getBackPageData()->isPresent());
  const auto& back = general.getBackPageData()->get();
  EXPECT_EQ(*back, layout);
  EXPECT_NE(back.get(), &layout);
  EXPECT_NE(back->getFrames()[1], layout.getFrames()[1]);
  // Page 2 is even, so it gets the back layout, and it gets that very object, not a copy.
  EXPECT_EQ(record->getPageData(2), back);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, NewProjectFramesTest,
    ::testing::Values(PageCase{"Portrait576x864", 576, 864, 14.4f, 21.6f, 547.2f, 820.8f, 28.8f, 43.2f, 412.56f, 518.4f,
                               388.8f},
                      PageCase{"Landscape792x612", 792, 612, 19.8f, 15.3f, 752.4f, 581.4f, 39.6f, 30.6f, 292.23f, 712.8f,
                               275.4f}),
    [](const auto& info) { return std::string(info.param.name); });

struct NameCase {
  const char* pdf;
  // When empty, the title falls back to the file name without its suffix.
  std::optional<std::string> infoTitle;
  const char* output;
  const char* title;
};

class NewProjectNamesTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(NewProjectNamesTest, OutputPathAndTitle) {
  const NameCase& c = GetParam();
  // The output path is checked before complete runs, so it depends on the path alone. The cases
  // show that one lower-case ".pdf" is cut: "a.pdf.pdf" becomes "a.pdf_cropped.pdf", while
  // "Book.PDF" keeps its ending.
  auto record = NewProject::create(c.pdf);
  EXPECT_EQ(record->getCropData()->getOutputFilePath(), c.output);
  NewProject::complete(*record, "00000000", 1, {.title = c.infoTitle}, {100, 100});
  EXPECT_EQ(record->getCropData()->getTitle(), c.title);
  EXPECT_EQ(record->getCropData()->getAuthor(), "");
}

INSTANTIATE_TEST_SUITE_P(Files, NewProjectNamesTest,
                         ::testing::Values(NameCase{"/b/Book.pdf", std::nullopt, "/b/Book_cropped.pdf", "Book"},
                                           NameCase{"/b/Book.PDF", std::nullopt, "/b/Book.PDF_cropped.pdf", "Book.PDF"},
                                           NameCase{"/b/a.pdf.pdf", std::nullopt, "/b/a.pdf_cropped.pdf", "a.pdf"},
                                           NameCase{"/b/Book.pdf", "Stored", "/b/Book_cropped.pdf", "Stored"}));

TEST(NewProjectTest, FrontBackPagesOffGivesNoBackLayoutOrBounds) {
  // Built directly, because a record from create has front and back pages switched on.
  auto record = ProjectData::builder().frontBackPages(false).pdfFilePath("/b/x.pdf").build();
  NewProject::complete(*record, "00000000", 3, {}, {576, 864});
  EXPECT_TRUE(record->getBackAutoFrameBounds()->isEmpty());
  EXPECT_TRUE(record->getGroups()[0]->getBackPageData()->isEmpty());
}

TEST(NewProjectTest, FromTheOpenedDocument) {
  const fs::path dir = test::freshTempDir("NewProjectFromDocument");
  test::PdfFixtureWriter writer;
  writer.setInfo("/Title " + test::PdfFixtureWriter::textString("Der Titel — 東京") + " /Author (A & B)");
  // The box is portrait, but the rotation of 90 swaps its sides to 864 x 576. The expected bounds
  // follow from that: 2.5 % gives 21.6 and 14.4, and 95 % gives 820.8 x 547.2.
  writer.addPage({.mediaBox = test::FixtureBox{0, 0, 576, 864}, .rotate = 90});
  writer.addPage({});
  writer.writeTo(dir / "Book.pdf");
  const auto document = pdf::PdfDocument::open(dir / "Book.pdf");
  auto record = NewProject::create(dir / "Book.pdf");
  NewProject::complete(*record, "12345678", document);
  EXPECT_EQ(record->getPagesCount(), 2);
  EXPECT_EQ(record->getCropData()->getTitle(), "Der Titel — 東京");
  EXPECT_EQ(record->getCropData()->getAuthor(), "A & B");
  // Page 1 is turned by its own rotation: landscape in crop space.
  expectFrame(*record->getAutoFrameBounds(), 21.6f, 14.4f, 820.8f, 547.2f, std::nullopt);
  EXPECT_EQ(record->getGroups()[0]->getPages(), "1-2");
}

TEST(NewProjectTest, PdfWithoutPagesFails) {
  auto record = NewProject::create("/b/empty.pdf");
  // The failure has to come before the record is touched: afterwards it still has no hash and no
  // group, so a failed call leaves no half-filled project.
  EXPECT_THROW(NewProject::complete(*record, "00000000", 0, {}, {}), std::runtime_error);
  EXPECT_FALSE(record->getPdfHashCode());
  EXPECT_TRUE(record->getGroups().empty());
}

}  // namespace
}  // namespace folivex::tool
