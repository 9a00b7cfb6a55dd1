/*
 * Finds the user manual through the application's own resource lookup, opens it with the PDF
 * reader and checks its condition, page size and headings. The text of every page is gathered
 * without blanks into one string, and each heading is stripped in the same way before it is
 * searched for. The manual must have been built before the test runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <variant>

#include "Utils.h"
#include "pdf/PdfContentListener.h"
#include "pdf/PdfDocument.h"
#include "pdf/PdfPage.h"
#include "support/TestPaths.h"

namespace folivex {
namespace {

// All text of a page, without blanks: the PDF writer may put words in runs of its own.
class TextCollector : public pdf::PdfContentListener {
 public:
  // Called for every content event of a page; events other than text are passed over.
  void onEvent(const pdf::PdfContentEvent& event) override {
    if (const auto* text = std::get_if<pdf::PdfTextEvent>(&event)) {
      for (char c : text->text) {
        // The cast matters: isspace is undefined for a negative char, which a byte of a non-ASCII
        // character can be.
        if (!std::isspace(static_cast<unsigned char>(c))) text_ += c;
      }
    }
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// Turns "Front and back pages" into "Frontandbackpages", the form in which the collected text
// holds it.
std::string withoutBlanks(std::string text) {
  text.erase(std::remove_if(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); }), text.end());
  return text;
}

// The manual that the build writes lies where the Help menu's lookup finds it in the build tree.
TEST(UserManualTest, BuiltManualOpensWhereTheLookupFindsIt) {
  Utils::Installation installation;
  installation.homeVariable = test::binaryDir().string();
  installation.operatingSystem = OperatingSystem::LINUX;
  const std::filesystem::path manual = Utils::getAppResource(installation, "Folivex.pdf");
  ASSERT_TRUE(std::filesystem::exists(manual)) << manual;

  const pdf::PdfDocument document = pdf::PdfDocument::open(manual);
  EXPECT_FALSE(document.wasRepaired());
  ASSERT_GE(document.pageCount(), 2);
  EXPECT_EQ(document.info().title, "Folivex User Manual");
  const pdf::PdfRectangle box = document.page(1).mediaBox();
  // 210 by 297 mm at 72 points to the inch gives 595.28 by 841.89.
  EXPECT_NEAR(box.width, 595.3, 1.0);  // A4
  EXPECT_NEAR(box.height, 841.9, 1.0);

  std::string text;
  for (int page = 1; page <= document.pageCount(); ++page) {
    TextCollector collector;
    document.page(page).processContent(collector);
    text += collector.text();
  }
  for (const char* heading : {"Folivex User Manual", "Projects", "Frames", "Groups", "Front and back pages",
                              "Excluded and custom pages", "Automatic framing", "Reader settings",
                              "Export to PDF and EPUB", "Undo and redo"}) {
    EXPECT_NE(text.find(withoutBlanks(heading)), std::string::npos) << heading;
  }
}

}  // namespace
}  // namespace folivex
