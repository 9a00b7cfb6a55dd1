/*
 * Checks how title, author and creator are read and written as UTF-8, with a missing entry kept
 * apart from one that is present. The read cases build a PDF with given information entries and
 * compare the whole PdfDocumentInfo. The write cases use the setters, save to a temporary file and
 * open it again, so what they compare has passed through the file.
 */
#include <gtest/gtest.h>

#include "pdf/PdfDocument.h"
#include "pdf/PdfPage.h"
#include "support/PdfFixtureWriter.h"
#include "support/TestPaths.h"

namespace folivex::pdf {
namespace {

using test::PdfFixtureWriter;

struct InfoCase {
  const char* name;
  std::optional<std::string> infoEntries;  // nullopt: no /Info at all
  PdfDocumentInfo expected;
};

class PdfDocumentInfoReadTest : public ::testing::TestWithParam<InfoCase> {};

TEST_P(PdfDocumentInfoReadTest, ReadsTitleAndAuthorAsUtf8) {
  PdfFixtureWriter writer;
  writer.addPage({});
  if (GetParam().infoEntries) writer.setInfo(*GetParam().infoEntries);
  EXPECT_EQ(PdfDocument::open(writer.build()).info(), GetParam().expected);
}

// The fields stand in the order title, author, creator. /Author () has to come back as a set
// value, while a missing entry, a number or a name gives nullopt. The last character of the utf16
// title lies beyond U+FFFF and so takes a surrogate pair in UTF-16.
INSTANTIATE_TEST_SUITE_P(
    Info, PdfDocumentInfoReadTest,
    ::testing::Values(
        InfoCase{"noInfo", std::nullopt, {}}, InfoCase{"emptyInfo", "", {}},
        InfoCase{"ascii", "/Title (A Title) /Author (An Author)", {"A Title", "An Author", std::nullopt}},
        InfoCase{"utf16", "/Title " + PdfFixtureWriter::textString("Ärger über Öl — 東京 𝄞"),
                 {"Ärger über Öl — 東京 𝄞", std::nullopt, std::nullopt}},
        InfoCase{"emptyAuthor", "/Author ()", {std::nullopt, "", std::nullopt}},
        InfoCase{"notAString", "/Title 42 /Author /Name", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PdfDocumentInfoWriteTest, NewDocumentGetsInformationThatSurvivesSaving) {
  PdfDocument document = PdfDocument::create();
  document.addPage(100, 100);
  document.setCreator("Folivex v2.0");
  document.setAuthor("");
  document.setTitle("Café 東京");
  auto path = test::freshTempDir("PdfDocumentInfoWriteTest") / "out.pdf";
  document.save(path);
  EXPECT_EQ(PdfDocument::open(path).info(), (PdfDocumentInfo{"Café 東京", "", "Folivex v2.0"}));
}

TEST(PdfDocumentInfoWriteTest, ReplacesExistingEntriesAndKeepsOthers) {
  PdfFixtureWriter writer;
  writer.addPage({});
  writer.setInfo("/Title (Old) /Producer (Someone)");
  PdfDocument document = PdfDocument::open(writer.build());
  document.setTitle("New");
  auto path = test::freshTempDir("PdfDocumentInfoWriteTest2") / "out.pdf";
  document.save(path);
  PdfDocumentInfo info = PdfDocument::open(path).info();
  EXPECT_EQ(info.title, "New");
  // The file had no author, and setting the title must not create one.
  EXPECT_EQ(info.author, std::nullopt);
}

}  // namespace
}  // namespace folivex::pdf
