/*
 * Exercises the checks that decide whether a project can be opened: the PDF must match the
 * recorded hash and page count, the record must be showable page by page, and the PDF path must
 * not name a device, pipe or directory. Two parameterized suites feed tables of cases into
 * checkSamePdf and checkRecord, where an empty message means that no exception is expected.
 * Otherwise the exact text of the runtime_error is compared, so rewording a message in the checks
 * means changing the tables too.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>

#include "data/GroupData.h"
#include "data/PageData.h"
#include "support/NewProjectRecord.h"
#include "support/TestPaths.h"
#include "tool/logic/ProjectOpening.h"

namespace folivex::tool {
namespace {

using data::ProjectData;

struct CheckCase {
  // Becomes the suffix of the gtest name, so it has to be unique in the table and hold no spaces
  // or punctuation.
  const char* name;
  const char* hash;
  int pages;
  const char* message;  // empty: the PDF is the project's
};

class ProjectOpeningCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(ProjectOpeningCheckTest, SamePdfOrAClearMessage) {
  const CheckCase& c = GetParam();
  // The record side stays fixed at this hash and 12 pages. Each failing case changes just one of
  // the two, which shows that either difference alone is enough to refuse the PDF.
  auto record = ProjectData::builder().pdfHashCode("0a1b2c3d").pagesCount(12).build();
  if (std::string(c.message).empty()) {
    EXPECT_NO_THROW(ProjectOpening::checkSamePdf(*record, c.hash, c.pages, "/books/Book.pdf"));
    return;
  }
  try {
    ProjectOpening::checkSamePdf(*record, c.hash, c.pages, "/books/Book.pdf");
    FAIL() << "no failure";
  } catch (const std::runtime_error& e) {
    // Wrapping what() in a std::string compares characters; two const char* would be compared as
    // pointers.
    EXPECT_EQ(std::string(e.what()), c.message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pdfs, ProjectOpeningCheckTest,
    ::testing::Values(
        CheckCase{"Same", "0a1b2c3d", 12, ""},
        CheckCase{"HashChanged", "0a1b2c3e", 12,
                  "Hash code of pdf '/books/Book.pdf' has been changed!\n"
                  "Either make sure former pdf is in use or create new project with updated pdf and import this "
                  "project."},
        CheckCase{"OtherLength", "0a1b2c3d", 11, "Pdf '/books/Book.pdf' has 11 pages, but the project was made for 12!"}),
    [](const auto& info) { return std::string(info.param.name); });

// What a hand edit of a four-page project can leave that the window cannot show.
struct RecordCase {
  const char* name;
  // Applied to a fresh four-page record before the check, so a case describes only its difference
  // from a valid project and cannot affect the next one.
  std::function<void(ProjectData&)> edit;
  const char* message;  // empty: the record opens
};

class ProjectOpeningRecordTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(ProjectOpeningRecordTest, ShowableOrAClearMessage) {
  const RecordCase& c = GetParam();
  auto record = test::newProjectRecord(4);
  c.edit(*record);
  if (std::string(c.message).empty()) {
    EXPECT_NO_THROW(ProjectOpening::checkRecord(*record));
    return;
  }
  try {
    ProjectOpening::checkRecord(*record);
    FAIL() << "no failure";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), c.message);
  }
}

// Returns a reference into the record's first group, valid only while that group exists. The group
// list must not be empty, since front() on an empty container is undefined; NoGroups therefore
// clears the list without calling this.
data::GroupData& general(ProjectData& record) { return *record.getGroups().front(); }

// Messages name the first page that fails. With the range 2-4, page 1 belongs to no group; without
// back bounds, page 1 still passes and page 2 fails. The page limit has to be tested before the
// pages are walked, otherwise the 2000000000-page case would stop at page 5, which no group
// covers. With zero pages there is nothing to show, so the record opens. Custom pages are keyed
// from 1 to the page count, which makes 0 and 5 the nearest wrong keys for four pages.
INSTANTIATE_TEST_SUITE_P(
    HandEdits, ProjectOpeningRecordTest,
    ::testing::Values(
        RecordCase{"AsMade", [](ProjectData&) {}, ""},
        RecordCase{"GroupBeyondThePages",
                   [](ProjectData& r) { general(r).setPagesRange(std::make_shared<data::PagesRange>(data::PagesRange::valueOf("1-10", 10))); },
                   ""},
        RecordCase{"ZeroAndNegativeFrames",
                   [](ProjectData& r) {
                     general(r).getPageData()->getFrames()[1]->setWidth(0);
                     general(r).getPageData()->getFrames()[2]->setHeight(-50);
                   },
                   ""},
        RecordCase{"PageInNoGroup",
                   [](ProjectData& r) { general(r).setPagesRange(std::make_shared<data::PagesRange>(data::PagesRange::valueOf("2-4", 4))); },
                   "Page 1 of the project cannot be shown: No value present"},
        RecordCase{"NoGroups", [](ProjectData& r) { r.getGroups().clear(); },
                   "Page 1 of the project cannot be shown: No value present"},
        RecordCase{"NoExcludedPages", [](ProjectData& r) { r.setExcludePages(nullptr); },
                   "Page 1 of the project cannot be shown: The project has no excluded pages"},
        RecordCase{"NoBounds", [](ProjectData& r) { r.setAutoFrameBounds(nullptr); },
                   "Page 1 of the project cannot be shown: No value present"},
        RecordCase{"NoBackBounds", [](ProjectData& r) { r.setBackAutoFrameBounds(data::Optional<data::FrameData>::empty()); },
                   "Page 2 of the project cannot be shown: No value present"},
        RecordCase{"NotANumber",
                   [](ProjectData& r) { general(r).getPageData()->getFrames()[1]->setX(std::nanf("")); },
                   "Page 1 of the project cannot be shown: Cannot round nan to a decimal"},
        RecordCase{"Infinite",
                   [](ProjectData& r) { r.getAutoFrameBounds()->setHeight(std::numeric_limits<float>::infinity()); },
                   "Page 1 of the project cannot be shown: Cannot round inf to a decimal"},
        RecordCase{"MorePagesThanAProjectHolds", [](ProjectData& r) { r.setPagesCount(2000000000); },
                   "The project has 2000000000 pages; a project holds at most 100000 pages!"},
        RecordCase{"NoPages", [](ProjectData& r) { r.setPagesCount(0); }, ""},
        RecordCase{"CustomPageZero",
                   [](ProjectData& r) { r.getCustomPages()[0] = general(r).getPageData()->clone(); },
                   "Custom page 0 is not a page of the project!"},
        RecordCase{"CustomPageBeyond",
                   [](ProjectData& r) { r.getCustomPages()[5] = general(r).getPageData()->clone(); },
                   "Custom page 5 is not a page of the project!"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProjectOpeningTest, HashOfAFileAndItsFailure) {
  const auto dir = test::freshTempDir("ProjectOpeningHash");
  // Opening and closing the stream creates a file of zero bytes. Such a file still has a hash
  // code, whereas a path that cannot be read must raise an error naming it.
  std::ofstream(dir / "empty.pdf").close();
  EXPECT_EQ(ProjectOpening::pdfHashCode(dir / "empty.pdf"), "00000000");
  try {
    ProjectOpening::pdfHashCode(dir / "gone.pdf");
    FAIL() << "no failure";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Failed to generate hash code of pdf '" + (dir / "gone.pdf").string() + "'!");
  }
}

}  // namespace
}  // namespace folivex::tool

namespace folivex::tool {
namespace {

// A path that names no regular file fails at once instead of reading a device without end or
// waiting for a pipe's writer; a missing file is left to the PDF library's own message.
TEST(ProjectOpeningTest, ThePdfMustBeARegularFile) {
  const auto dir = test::freshTempDir("ProjectOpeningPdfFile");
  // ASSERT stops the test if the pipe cannot be made. Otherwise the loop would check a missing
  // path, which checkPdfFile accepts, and the failure reported would point at the wrong cause.
  ASSERT_EQ(mkfifo((dir / "pipe.pdf").c_str(), 0600), 0);
  for (const std::filesystem::path& path : {std::filesystem::path("/dev/zero"), dir / "pipe.pdf", dir}) {
    SCOPED_TRACE(path.string());
    try {
      ProjectOpening::checkPdfFile(path);
      // ADD_FAILURE lets the loop go on to the remaining paths, where FAIL would return from the
      // test at the first one.
      ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot read PDF file " + path.string() + ": not a regular file");
    }
  }
  // This file is empty and still passes, so the check looks at the kind of file and not at its
  // content.
  std::ofstream(dir / "Book.pdf").close();
  EXPECT_NO_THROW(ProjectOpening::checkPdfFile(dir / "Book.pdf"));
  EXPECT_NO_THROW(ProjectOpening::checkPdfFile(dir / "gone.pdf"));
}

}  // namespace
}  // namespace folivex::tool
