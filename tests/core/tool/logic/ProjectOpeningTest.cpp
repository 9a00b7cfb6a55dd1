#include <gtest/gtest.h>

#include <fstream>

#include "support/TestPaths.h"
#include "tool/logic/ProjectOpening.h"

namespace folivex::tool {
namespace {

using data::ProjectData;

struct CheckCase {
  const char* name;
  const char* hash;
  int pages;
  const char* message;  // empty: the PDF is the project's
};

class ProjectOpeningCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(ProjectOpeningCheckTest, SamePdfOrAClearMessage) {
  const CheckCase& c = GetParam();
  auto record = ProjectData::builder().pdfHashCode("0a1b2c3d").pagesCount(12).build();
  if (std::string(c.message).empty()) {
    EXPECT_NO_THROW(ProjectOpening::checkSamePdf(*record, c.hash, c.pages, "/books/Book.pdf"));
    return;
  }
  try {
    ProjectOpening::checkSamePdf(*record, c.hash, c.pages, "/books/Book.pdf");
    FAIL() << "no failure";
  } catch (const std::runtime_error& e) {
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

TEST(ProjectOpeningTest, HashOfAFileAndItsFailure) {
  const auto dir = test::freshTempDir("ProjectOpeningHash");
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
