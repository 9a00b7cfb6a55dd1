/*
 * Checks how a PDF opens from a file or from bytes, what its pages report for boxes and rotation,
 * and how broken, locked or truncated input fails or is repaired. Inputs are small PDFs from
 * PdfFixtureWriter or literal bytes, and one test locks a file with an external tool. The box
 * tests also load the page through MuPDF and compare its bounds with ours. The last test opens the
 * same bytes in several threads, each with its own PdfSession.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <thread>

#include "pdf/PdfContentListener.h"
#include "pdf/PdfDocument.h"
#include "pdf/PdfIOException.h"
#include "pdf/PdfPage.h"
#include "pdf/detail/MupdfAccess.h"
#include "support/PdfFixtureWriter.h"
#include "support/TestPaths.h"

namespace folivex::pdf {
namespace {

using test::FixtureBox;
using test::PdfFixtureWriter;

void expectBox(const PdfRectangle& actual, const FixtureBox& expected) {
  EXPECT_FLOAT_EQ(actual.x, expected.x);
  EXPECT_FLOAT_EQ(actual.y, expected.y);
  EXPECT_FLOAT_EQ(actual.width, expected.width);
  EXPECT_FLOAT_EQ(actual.height, expected.height);
}

TEST(PdfDocumentTest, OpensFromFileAndFromBytesAlike) {
  PdfFixtureWriter writer;
  for (int i = 0; i < 3; ++i) writer.addPage({});
  auto dir = test::freshTempDir("PdfDocumentTest");
  writer.writeTo(dir / "three.pdf");

  // The argument's type picks the source: a path is read as a file, a std::string is taken as the
  // PDF's bytes.
  EXPECT_EQ(PdfDocument::open(dir / "three.pdf").pageCount(), 3);
  std::string bytes = writer.build();
  PdfDocument fromBytes = PdfDocument::open(bytes);
  bytes.assign(bytes.size(), 'x');  // the document keeps its own copy
  EXPECT_EQ(fromBytes.pageCount(), 3);
  EXPECT_EQ(fromBytes.page(3).pageNumber(), 3);
  EXPECT_FALSE(fromBytes.wasRepaired());
}

TEST(PdfDocumentTest, PageNumbersOutsideTheDocumentFail) {
  PdfFixtureWriter writer;
  writer.addPage({});
  PdfDocument document = PdfDocument::open(writer.build());
  for (int number : {0, -1, 2}) EXPECT_THROW(document.page(number), PdfException) << number;
}

struct BoxCase {
  const char* name;
  std::optional<FixtureBox> mediaBox;
  std::optional<FixtureBox> cropBox;
  std::string rootAttributes;  // inherited by the page
  FixtureBox expectedMedia;
  FixtureBox expectedCrop;
  // MuPDF bounds a page to its crop box cut to the media box; ours is not cut, so the two differ
  // where the crop box reaches past the media box.
  bool boundsAsMuPdf = true;
};

class PdfPageBoxTest : public ::testing::TestWithParam<BoxCase> {};

TEST_P(PdfPageBoxTest, ReadsBoxesInUserSpace) {
  const BoxCase& c = GetParam();
  PdfFixtureWriter writer;
  writer.setRootPageTreeAttributes(c.rootAttributes);
  writer.addPage({.mediaBox = c.mediaBox, .cropBox = c.cropBox});
  // The PdfDocument is a temporary that ends with this statement, so the page has to keep the
  // document state alive for the reads that follow.
  PdfPage page = PdfDocument::open(writer.build()).page(1);
  expectBox(page.mediaBox(), c.expectedMedia);
  expectBox(page.cropBox(), c.expectedCrop);
  // Where the boxes agree, MuPDF bounds the page to the crop box too.
  fz_context* ctx = page.documentState()->ctx();
  pdf_page* loaded = detail::loadPage(page);
  fz_rect bounds = pdf_bound_page(ctx, loaded);
  // The loaded page is a reference of our own and has to be dropped; bounds is a plain value and
  // stays usable afterwards.
  fz_drop_page(ctx, &loaded->super);
  if (c.boundsAsMuPdf) {
    // Only sizes are compared, since MuPDF's page space has its own origin at the corner of the
    // page.
    EXPECT_FLOAT_EQ(bounds.x1 - bounds.x0, c.expectedCrop.width);
    EXPECT_FLOAT_EQ(bounds.y1 - bounds.y0, c.expectedCrop.height);
  }
}

// Arrays in rootAttributes hold two corners, so /CropBox [50 60 250 460] has to read as width 250
// - 50 = 200 and height 460 - 60 = 400. A missing or empty media box falls back to 612 by 792, and
// a missing crop box to the media box. In cropReachesPastTheMedia the cut box would be 612 by 692
// while ours stays 700 by 800, so the comparison with MuPDF is switched off.
INSTANTIATE_TEST_SUITE_P(
    Boxes, PdfPageBoxTest,
    ::testing::Values(
        BoxCase{"letter", FixtureBox{0, 0, 612, 792}, std::nullopt, "", {0, 0, 612, 792}, {0, 0, 612, 792}},
        BoxCase{"cropOffset", FixtureBox{0, 0, 612, 792}, FixtureBox{36, 36, 540, 720}, "", {0, 0, 612, 792},
                {36, 36, 540, 720}},
        BoxCase{"mediaAwayFromOrigin", FixtureBox{10, 20, 600, 800}, std::nullopt, "", {10, 20, 600, 800},
                {10, 20, 600, 800}},
        BoxCase{"inheritedMedia", std::nullopt, std::nullopt, "/MediaBox [0 0 300 400]", {0, 0, 300, 400},
                {0, 0, 300, 400}},
        BoxCase{"inheritedCrop", FixtureBox{0, 0, 612, 792}, std::nullopt, "/CropBox [50 60 250 460]",
                {0, 0, 612, 792}, {50, 60, 200, 400}},
        BoxCase{"noMediaAnywhere", std::nullopt, std::nullopt, "", {0, 0, 612, 792}, {0, 0, 612, 792}},
        BoxCase{"cornersGivenTheOtherWayRound", std::nullopt, std::nullopt, "/MediaBox [612 792 0 0]",
                {0, 0, 612, 792}, {0, 0, 612, 792}},
        BoxCase{"cropReachesPastTheMedia", FixtureBox{0, 0, 612, 792}, FixtureBox{-20, 100, 700, 800}, "",
                {0, 0, 612, 792}, {-20, 100, 700, 800}, false},
        BoxCase{"cropOutsideTheMedia", FixtureBox{0, 0, 612, 792}, FixtureBox{700, 900, 100, 100}, "",
                {0, 0, 612, 792}, {700, 900, 100, 100}, false},
        BoxCase{"emptyMedia", FixtureBox{0, 0, 0, 0}, std::nullopt, "", {0, 0, 612, 792}, {0, 0, 612, 792}}),
    [](const auto& info) { return std::string(info.param.name); });

struct RotationCase {
  const char* name;
  std::optional<int> own;
  std::string rootAttributes;
  std::string nodeAttributes;  // an intermediate page tree node between root and page
  int expected;
};

class PdfPageRotationTest : public ::testing::TestWithParam<RotationCase> {};

TEST_P(PdfPageRotationTest, NormalisesOwnAndInheritedRotation) {
  const RotationCase& c = GetParam();
  PdfFixtureWriter writer;
  writer.setRootPageTreeAttributes(c.rootAttributes);
  // Object 2 is the root page tree node of the fixture; with node attributes the page hangs under
  // an extra node instead.
  int parent = c.nodeAttributes.empty() ? 2 : writer.addPageTreeNode(c.nodeAttributes);
  writer.addPage({.rotate = c.own, .parent = parent});
  EXPECT_EQ(PdfDocument::open(writer.build()).page(1).rotation(), c.expected);
}

// Results are whole quarter turns from 0 to 270: 450 - 360 = 90 and -450 + 720 = 270. The nearest
// value up the tree wins, so fromNode gives the node's 180 over the root's 90, and in ownWins the
// page's own 0 counts as a value and hides the inherited 90.
INSTANTIATE_TEST_SUITE_P(Rotations, PdfPageRotationTest,
                         ::testing::Values(RotationCase{"none", std::nullopt, "", "", 0},
                                           RotationCase{"own90", 90, "", "", 90},
                                           RotationCase{"own180", 180, "", "", 180},
                                           RotationCase{"minus90", -90, "", "", 270},
                                           RotationCase{"over360", 450, "", "", 90},
                                           RotationCase{"minus450", -450, "", "", 270},
                                           RotationCase{"full", 360, "", "", 0},
                                           RotationCase{"fromRoot", std::nullopt, "/Rotate 270", "", 270},
                                           RotationCase{"fromNode", std::nullopt, "/Rotate 90", "/Rotate 180", 180},
                                           RotationCase{"ownWins", 0, "/Rotate 90", "", 0},
                                           RotationCase{"notAQuarter", 45, "", "", 90}),  // the nearest quarter turn, as drawn
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PdfDocumentTest, PagesUnderIntermediateNodesKeepTreeOrder) {
  PdfFixtureWriter writer;
  writer.addPage({.mediaBox = FixtureBox{0, 0, 100, 100}});
  int node = writer.addPageTreeNode("/MediaBox [0 0 200 200]");
  writer.addPage({.mediaBox = std::nullopt, .parent = node});
  writer.addPage({.mediaBox = FixtureBox{0, 0, 300, 300}});
  PdfDocument document = PdfDocument::open(writer.build());
  ASSERT_EQ(document.pageCount(), 3);
  // The widths tell the pages apart: the second takes 200 from its node. If the root's direct
  // pages were read before deeper ones, the widths would come as 100, 300, 200.
  for (int n = 1; n <= 3; ++n) EXPECT_FLOAT_EQ(document.page(n).mediaBox().width, 100.0f * n) << n;
}

struct BrokenCase {
  const char* name;
  std::string bytes;
};

std::string validPdf() {
  PdfFixtureWriter writer;
  writer.addPage({});
  return writer.build();
}

class PdfBrokenInputTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(PdfBrokenInputTest, FailsWithAnIOErrorFromBytesAndFromFile) {
  const BrokenCase& c = GetParam();
  EXPECT_THROW(PdfDocument::open(c.bytes), PdfIOException);
  auto path = test::freshTempDir("PdfBrokenInputTest") / "broken.pdf";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the file is opened for reading.
  std::ofstream(path, std::ios::binary) << c.bytes;
  EXPECT_THROW(PdfDocument::open(path), PdfIOException);
}

// The binary case passes its length of 16 because the bytes contain zeros, at which a plain C
// string would end after 8.
INSTANTIATE_TEST_SUITE_P(
    Broken, PdfBrokenInputTest,
    ::testing::Values(BrokenCase{"empty", ""}, BrokenCase{"text", "This is not a PDF file at all.\n"},
                      BrokenCase{"headerOnly", "%PDF-1.7\n"},
                      BrokenCase{"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
                      BrokenCase{"cutInsideTheHeader", PdfFixtureWriter::truncated(validPdf(), 20)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PdfDocumentTest, MissingFileIsAnIOError) {
  EXPECT_THROW(PdfDocument::open(test::freshTempDir("PdfMissing") / "none.pdf"), PdfIOException);
}

TEST(PdfDocumentTest, PasswordProtectedFileIsAnIOError) {
  // qpdf serves only to encrypt a fixture of our own.
  if (std::system("command -v qpdf >/dev/null") != 0) GTEST_SKIP() << "qpdf is not installed";
  auto dir = test::freshTempDir("PdfPassword");
  std::ofstream(dir / "plain.pdf", std::ios::binary) << validPdf();
  std::string command = "qpdf --encrypt secret owner 256 -- " + (dir / "plain.pdf").string() + " " +
                        (dir / "locked.pdf").string();
  // Without this stop a failed qpdf run would leave no locked.pdf, and the missing file would
  // raise the same PdfIOException and pass the check.
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_THROW(PdfDocument::open(dir / "locked.pdf"), PdfIOException);
  // With an empty user password the document opens.
  command = "qpdf --encrypt '' owner 256 -- " + (dir / "plain.pdf").string() + " " + (dir / "open.pdf").string();
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(PdfDocument::open(dir / "open.pdf").pageCount(), 1);
}

TEST(PdfDocumentTest, TruncatedFileOpensAsRepaired) {
  // Cut after the last page object but before the cross-reference table.
  std::string pdf = validPdf();
  // The first "xref" is the start of the table, as "startxref" comes behind it. The trailer is cut
  // off as well, so the document has to be rebuilt from its objects.
  std::string cut = pdf.substr(0, pdf.find("xref"));
  PdfDocument document = PdfDocument::open(cut);
  EXPECT_TRUE(document.wasRepaired());
  EXPECT_EQ(document.pageCount(), 1);
}

TEST(PdfDocumentTest, SessionsWorkInParallelThreads) {
  PdfFixtureWriter writer;
  int font = writer.addStandardFont("Times-Roman");
  for (int i = 0; i < 5; ++i) {
    writer.addPage({.content = PdfFixtureWriter::text("F1", 12, 72, 700, "Page text") + "10 10 m 50 50 l S",
                    .resources = "/Font << /F1 " + PdfFixtureWriter::ref(font) + " >>"});
  }
  const std::string bytes = writer.build();
  struct Counter : PdfContentListener {
    void onEvent(const PdfContentEvent&) override { ++events; }
    int events = 0;
  };
  std::vector<int> counts(6, 0);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < counts.size(); ++t) {
    // t is captured by value because the loop goes on changing it while threads run. Each thread
    // writes its own element of counts, so no lock is needed.
    threads.emplace_back([&, t] {
      // The session outlives the ten documents opened in it one after another, and no other thread
      // uses it.
      PdfSession session;
      for (int round = 0; round < 10; ++round) {
        PdfDocument document = PdfDocument::open(bytes, session);
        Counter counter;
        for (int n = 1; n <= document.pageCount(); ++n) document.page(n).processContent(counter);
        counts[t] += counter.events;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // Each page yields a text and a line event, so ten rounds over five pages give 100 for each
  // thread.
  for (int count : counts) EXPECT_EQ(count, 10 * 5 * 2);
}

}  // namespace
}  // namespace folivex::pdf
