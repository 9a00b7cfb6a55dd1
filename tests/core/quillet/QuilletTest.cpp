/*
 * Runs the quillet program as a child process and checks the images, answers, exit statuses and
 * files it leaves behind. Requests go in as lines and each gets one response line; when the input
 * ends, a renderer that was given a target path writes the final PDF there. Most tests go through
 * PdfRenderServiceClient, while those that need malformed input, an exact exit status or a signal
 * start a ChildProcess themselves. The tests of rendering share one client per suite, and those of
 * the final PDF each get a fresh folder whose listing reveals any temporary file left over.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <sstream>
#include <thread>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "pdf/PdfDocument.h"
#include "pdf/PdfOutlineItem.h"
#include "pdf/PdfPage.h"
#include "service/render/ChildProcess.h"
#include "service/render/PdfRenderServiceClient.h"
#include "service/render/StreamReaders.h"
#include "support/PdfFixtureWriter.h"
#include "support/PngReader.h"
#include "support/SignalHandling.h"
#include "support/TestPaths.h"
#include "zef/ZEFUtils.h"

namespace folivex::service::render {
namespace {

using ImageType = PageImageRenderRequest::ImageType;
using geom::Rotation;
using test::FixtureBox;
using test::PdfFixtureWriter;

// Every page holds a black rectangle at user space (20, 10), 40 × 30 points, and a pink square
// (light enough to stay white in black and white) at (150, 70), 20 × 20, on a 200 × 100 media box;
// the pages differ in crop box and own rotation.
struct FixturePage {
  std::optional<FixtureBox> cropBox;
  std::optional<int> rotate;
};
// Requests count pages from 1, so the entry at index 0 is page 1.
const FixturePage kPages[] = {
    {std::nullopt, std::nullopt},           // 1: crop box = media box
    {FixtureBox{10, 5, 150, 80}, 90},       // 2: offset crop box, turned by the page itself
    {FixtureBox{-20, -10, 120, 80}, std::nullopt},  // 3: crop box partly outside the media box
    {std::nullopt, 45},                     // 4: no quarter turn; drawn as the nearest one, 90
};

// All pages get the same content, so differences between their images come from the boxes and
// rotations alone.
void writeFixture(const std::filesystem::path& path) {
  PdfFixtureWriter writer;
  const std::string content = "0 0 0 rg " + PdfFixtureWriter::rectangle(20, 10, 40, 30, "f") + " 1 0.6 0.6 rg " +
                              PdfFixtureWriter::rectangle(150, 70, 20, 20, "f");
  for (const FixturePage& page : kPages) {
    writer.addPage({.mediaBox = FixtureBox{0, 0, 200, 100}, .cropBox = page.cropBox, .rotate = page.rotate,
                    .content = content});
  }
  writer.writeTo(path);
}

// Pixels of an image, counted from its top left corner with top growing downwards, unlike the user
// space of the page.
struct Box {
  int left, top, width, height;
  bool operator==(const Box&) const = default;
};
// Lets a failed comparison print the four numbers instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << "(" << b.left << ", " << b.top << ", " << b.width << ", " << b.height << ")";
}

// The bounds of the dark pixels: the black rectangle.
std::optional<Box> blackBounds(const test::PngPicture& png) {
  // The bounds start inside out, so the first dark pixel sets all four, and a maxX still at -1
  // afterwards means that there was none.
  int minX = png.width, minY = png.height, maxX = -1, maxY = -1;
  for (int y = 0; y < png.height; ++y) {
    for (int x = 0; x < png.width; ++x) {
      const unsigned char* p = png.at(x, y);
      bool dark = true;
      for (int c = 0; c < png.channels; ++c) {
        // Dark means below the middle in every channel. The pink square has 255 in its red channel
        // and so stays out of the bounds.
        dark = dark && p[c] < 128;
      }
      if (dark) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
      }
    }
  }
  if (maxX < 0) {
    return std::nullopt;
  }
  // Both ends are inclusive, hence the + 1: columns 20 to 59 make a width of 40.
  return Box{minX, minY, maxX - minX + 1, maxY - minY + 1};
}

// Starting a renderer for each test would be slow and would hide state kept between requests, so
// one client serves a whole suite. A derived fixture forms a suite of its own and runs the set-up
// again, with a new client.
class QuilletTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new std::filesystem::path(test::freshTempDir("quillet"));
    // Spaces, an ampersand, umlauts and Japanese characters check that the path reaches the
    // renderer unchanged.
    pdf_ = new std::filesystem::path(*dir_ / "Seiten für Ärger & Co 東京.pdf");
    writeFixture(*pdf_);
    // Without a target path the renderer only answers requests and writes no final PDF.
    client_ = new PdfRenderServiceClient(test::binaryDir() / "quillet", *pdf_, std::nullopt);
  }
  static void TearDownTestSuite() {
    // The input has to end before the client is destroyed, so that the renderer can finish by
    // itself.
    client_->finish();
    delete client_;
    delete pdf_;
    delete dir_;
  }

  static std::filesystem::path* dir_;
  static std::filesystem::path* pdf_;
  static PdfRenderServiceClient* client_;
};
std::filesystem::path* QuilletTest::dir_;
std::filesystem::path* QuilletTest::pdf_;
PdfRenderServiceClient* QuilletTest::client_;

// The image size is the crop box in points times dpi / 72, with the sides swapped for an odd
// number of quarter turns: 200 × 100 at 144 dpi and R_90 gives 200 × 400.
struct RenderCase {
  const char* label;
  int page;
  Rotation rotation;
  int dpi;
  ImageType type;
  // Thickening adds one pixel to the right and one at the bottom at 72 dpi, so the 40 × 30
  // rectangle is expected as 41 × 31.
  bool thicken;
  int width, height;  // of the image
  Box black;          // the black rectangle in it
};

// Found by GoogleTest through the parameter's namespace; failures then name the case by its label.
void PrintTo(const RenderCase& c, std::ostream* out) { *out << c.label; }

class QuilletRenderTest : public QuilletTest, public ::testing::WithParamInterface<RenderCase> {};

TEST_P(QuilletRenderTest, TheImageShowsThePageInCropSpace) {
  const RenderCase& c = GetParam();
  const auto file = *dir_ / (std::string("Bild ") + c.label + " & ü.png");
  const auto response = client_->renderPageImage(PageImageRenderRequest(c.page, c.rotation, c.type, c.dpi, c.thicken, file));
  ASSERT_TRUE(response.isSucceed()) << response;
  const test::PngPicture png = test::readPng(file);
  EXPECT_EQ(png.width, c.width);
  EXPECT_EQ(png.height, c.height);
  EXPECT_EQ(png.channels, c.type == ImageType::COLOR ? 3 : 1);
  EXPECT_EQ(png.bitDepth, c.type == ImageType::BLACK_AND_WHITE ? 1 : 8);
  // For page 2 the crop box starts at (10, 5) and is 80 high, so the upright rectangle lies at (20
  // - 10, 80 - 5 - 30) = (10, 45). Its own quarter turn moves that to (80 - 45 - 30, 10) = (5,
  // 10). An image without dark pixels gives no bounds and fails the comparison.
  EXPECT_EQ(blackBounds(png), c.black);
}

// Crop-space positions worked out by hand: page 1 at R_0 shows the rectangle at (20, 60); a quarter
// turn clockwise of the 200 × 100 page moves it to (100 - 60 - 30, 20) = (10, 20), and so on.
INSTANTIATE_TEST_SUITE_P(
    Pages, QuilletRenderTest,
    ::testing::Values(
        RenderCase{"r0_72", 1, Rotation::R_0, 72, ImageType::COLOR, false, 200, 100, {20, 60, 40, 30}},
        RenderCase{"r90_72", 1, Rotation::R_90, 72, ImageType::COLOR, false, 100, 200, {10, 20, 30, 40}},
        RenderCase{"r180_72", 1, Rotation::R_180, 72, ImageType::COLOR, false, 200, 100, {140, 10, 40, 30}},
        RenderCase{"r270_72", 1, Rotation::R_270, 72, ImageType::COLOR, false, 100, 200, {60, 140, 30, 40}},
        RenderCase{"r90_144_gray", 1, Rotation::R_90, 144, ImageType::MONOCHROME, false, 200, 400, {20, 40, 60, 80}},
        RenderCase{"r270_144_bw", 1, Rotation::R_270, 144, ImageType::BLACK_AND_WHITE, false, 200, 400,
                   {120, 280, 60, 80}},
        RenderCase{"thick_gray", 1, Rotation::R_0, 72, ImageType::MONOCHROME, true, 200, 100, {20, 60, 41, 31}},
        RenderCase{"thick_bw", 1, Rotation::R_0, 72, ImageType::BLACK_AND_WHITE, true, 200, 100, {20, 60, 41, 31}},
        // Own rotation 90 plus R_270 is a whole turn: the crop box upright, shifted by its corner.
        RenderCase{"own90_r270", 2, Rotation::R_270, 72, ImageType::MONOCHROME, false, 150, 80, {10, 45, 40, 30}},
        RenderCase{"own90_r0", 2, Rotation::R_0, 72, ImageType::COLOR, false, 80, 150, {5, 10, 30, 40}},
        // /Rotate 45 is drawn as 90, and crop space agrees: as page 1 turned by R_90.
        RenderCase{"own45_r0", 4, Rotation::R_0, 72, ImageType::COLOR, false, 100, 200, {10, 20, 30, 40}},
        // The image shows the whole crop box, also where it reaches past the media box (left blank
        // there), so that it agrees with the crop space of the frames.
        RenderCase{"beyond_media", 3, Rotation::R_0, 72, ImageType::BLACK_AND_WHITE, false, 120, 80,
                   {40, 30, 40, 30}}),
    [](const auto& info) { return std::string(info.param.label); });

// The fill colour 1 0.6 0.6 must come out as 255, 153, 153, since 0.6 · 255 = 153. The pixel is
// taken from the middle of the square, where smoothing of the edges cannot change it.
TEST_F(QuilletTest, ColourImagesKeepColour) {
  const auto file = *dir_ / "colour.png";
  ASSERT_TRUE(client_->renderPageImage(PageImageRenderRequest(1, Rotation::R_0, ImageType::COLOR, 72, false, file))
                  .isSucceed());
  const test::PngPicture png = test::readPng(file);
  // The pink square: user (150, 70) to (170, 90) is crop space (150, 10) to (170, 30).
  const unsigned char* pink = png.at(160, 20);
  EXPECT_EQ(pink[0], 255);
  EXPECT_EQ(pink[1], 153);
  EXPECT_EQ(pink[2], 153);
}

// Good and bad requests alternate on one client, so a success after a failure shows that the
// renderer survived it, and the matching messages show that no answer is lost or swapped.
TEST_F(QuilletTest, BadRequestsAreAnsweredInOrderAndTheRendererGoesOn) {
  const auto good = *dir_ / "good.png";
  struct Case {
    PageImageRenderRequest request;
    std::string messagePart;  // empty: succeeds
  };
  const Case cases[] = {
      {{0, Rotation::R_0, ImageType::COLOR, 72, false, good.string()}, "Page 0 is not in 1..4"},
      {{1, Rotation::R_0, ImageType::COLOR, 72, false, good.string()}, ""},
      {{5, Rotation::R_0, ImageType::COLOR, 72, false, good.string()}, "Page 5 is not in 1..4"},
      // The image path must never take the PDF being rendered (nor any file that holds something).
      {{1, Rotation::R_0, ImageType::COLOR, 72, false, pdf_->string()}, "exists and is not empty"},
      {{1, Rotation::R_0, ImageType::COLOR, 0, false, good.string()}, "Density 0 dpi"},
      {{1, Rotation::R_0, ImageType::COLOR, 1'000'000, false, good.string()}, "Density 1000000 dpi"},
      {{1, Rotation::R_0, ImageType::COLOR, 72, false, (*dir_ / "missing" / "x.png").string()}, "missing/x.png"},
      {{1, Rotation::R_0, ImageType::COLOR, 72, false, ""}, "No image file given"},
      {{2, Rotation::R_90, ImageType::MONOCHROME, 72, false, good.string()}, ""},
  };
  for (const Case& c : cases) {
    // The renderer refuses an image path that already holds something, so the result of the
    // previous success must go first. It also makes the later check for existence speak for this
    // request alone.
    std::filesystem::remove(good);
    const auto response = client_->renderPageImage(c.request);
    if (c.messagePart.empty()) {
      EXPECT_TRUE(response.isSucceed()) << c.request << ": " << response;
      EXPECT_TRUE(std::filesystem::exists(good));
    } else {
      EXPECT_FALSE(response.isSucceed()) << c.request;
      EXPECT_NE(response.getErrorMessage().value_or("").find(c.messagePart), std::string::npos)
          << c.request << ": " << response;
    }
  }
}

// 14400 points are 200 inches, so 4800 dpi asks for 960,000 pixels a side and 1200 dpi for
// 240,000. At three bytes a pixel the smaller image would still take over 170 GB.
TEST(QuilletLimitsTest, AbsurdImageSizesFailInsteadOfExhaustingMemory) {
  const auto dir = test::freshTempDir("quillet-limits");
  PdfFixtureWriter writer;
  writer.addPage({.mediaBox = FixtureBox{0, 0, 14400, 14400}, .content = "0 g 0 0 10 10 re f"});
  writer.writeTo(dir / "huge.pdf");
  PdfRenderServiceClient client(test::binaryDir() / "quillet", dir / "huge.pdf", std::nullopt);
  for (int dpi : {4800, 1200}) {
    const auto response =
        client.renderPageImage(PageImageRenderRequest(1, Rotation::R_0, ImageType::COLOR, dpi, false, dir / "h.png"));
    EXPECT_FALSE(response.isSucceed()) << dpi;
    EXPECT_NE(response.getErrorMessage().value_or("").find("more than the renderer makes"), std::string::npos)
        << response;
  }
  // At 1 dpi the same page is only 200 × 200 pixels, so it is the image size that is refused and
  // not the page, and the renderer still works after the refusals.
  EXPECT_TRUE(client.renderPageImage(PageImageRenderRequest(1, Rotation::R_0, ImageType::BLACK_AND_WHITE, 1, false,
                                                            dir / "small.png"))
                  .isSucceed());
  EXPECT_TRUE(client.finish());
}

TEST(QuilletProtocolTest, UndecodableLinesGetFailuresAndStandardOutputHoldsOnlyResponses) {
  const auto dir = test::freshTempDir("quillet-protocol");
  // A damaged file: the library repairs it and warns, which must not reach standard output.
  PdfFixtureWriter writer;
  writer.addPage({.content = "0 g 10 10 50 50 re f"});
  std::string bytes = writer.build();
  // Cuts the file off before its cross-reference table and trailer, while the objects stay whole
  // for the repair to find.
  bytes.resize(bytes.find("xref"));
  std::ofstream(dir / "damaged.pdf", std::ios::binary) << bytes;

  // The test talks to the process directly, because the client sends only well-formed requests.
  // Paths travel as Base64 arguments.
  ChildProcess quillet({(test::binaryDir() / "quillet").string(),
                        zef::ZEFUtils::encodeBase64((dir / "damaged.pdf").string())});
  ErrorDrain errors(quillet.errorFd());
  const std::string good =
      PageImageRenderRequest(1, Rotation::R_0, ImageType::MONOCHROME, 72, false, (dir / "a.png").string()).serialize();
  // Four lines: plain text, an empty line, valid Base64 that holds no request and ends in CR LF,
  // and a good request. The empty line counts as a request too, which is why four responses are
  // expected.
  const std::string input = "not a request\n\n" + zef::ZEFUtils::encodeBase64("<x/>") + "\r\n" + good + "\n";
  ASSERT_EQ(::write(quillet.inputFd(), input.data(), input.size()), static_cast<ssize_t>(input.size()));
  // The end of the input lets the renderer exit, which in turn ends its output and with it the
  // reading loop below.
  quillet.closeInput();
  LineReader output(quillet.outputFd());
  std::vector<PageImageRenderResponse> responses;
  while (const auto line = output.readLine()) {
    responses.push_back(PageImageRenderResponse::deserialize(*line));  // throws on anything else
  }
  ASSERT_EQ(responses.size(), 4u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(responses[i].isSucceed());
    // rfind with position 0 matches at the start only, so this tests for a prefix.
    EXPECT_EQ(responses[i].getErrorMessage().value_or("").rfind("Bad request: ", 0), 0u) << responses[i];
  }
  EXPECT_TRUE(responses[3].isSucceed()) << responses[3];
  ASSERT_TRUE(quillet.waitFor(std::chrono::seconds(10)));
  EXPECT_EQ(quillet.exitStatus(), 0);
  // The repair warnings must not appear on standard error either: no line is left there after the
  // exit.
  EXPECT_EQ(errors.takeLatestLine(std::chrono::seconds(1)), std::nullopt);
}

// A file that cannot be opened does not stop the renderer: each request gets its own failure with
// the reason, and finish() still reports success, since no final PDF was asked for.
TEST(QuilletProtocolTest, AFileThatIsNoPdfFailsEveryRequest) {
  const auto dir = test::freshTempDir("quillet-nopdf");
  std::ofstream(dir / "text.pdf") << "just text";
  PdfRenderServiceClient client(test::binaryDir() / "quillet", dir / "text.pdf", std::nullopt);
  for (int page : {1, 2}) {
    const auto response =
        client.renderPageImage(PageImageRenderRequest(page, Rotation::R_0, ImageType::COLOR, 72, false, dir / "a.png"));
    EXPECT_FALSE(response.isSucceed());
    EXPECT_EQ(response.getErrorMessage().value_or("").rfind("Cannot open the PDF: ", 0), 0u) << response;
  }
  EXPECT_TRUE(client.finish());
}

// The input is left open on purpose: the arguments are checked before any request is waited for,
// so the process has to exit on its own.
TEST(QuilletProtocolTest, BadArgumentsGiveOneErrorLineAndAFailedExit) {
  ChildProcess quillet({(test::binaryDir() / "quillet").string(), "%%% not base64"});
  ErrorDrain errors(quillet.errorFd());
  ASSERT_TRUE(quillet.waitFor(std::chrono::seconds(10)));
  EXPECT_EQ(quillet.exitStatus(), 2);
  const auto line = errors.takeLatestLine(std::chrono::seconds(5));
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ(line->rfind("quillet: an argument is not Base64", 0), 0u) << *line;
}

// Each test works in a fresh folder that at first holds just the source, so comparing folder()
// with an exact list shows both missing results and forgotten temporary files.
class QuilletFinalPdfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::freshTempDir("quillet-final");
    source_ = dir_ / "temporär & roh.pdf";
    PdfFixtureWriter writer;
    // The object numbers of the pages are kept because the outline destinations below refer to
    // them.
    const int first = writer.addPage({.cropBox = FixtureBox{36, 36, 540, 720}, .content = "0 g 100 100 50 50 re f"});
    const int second = writer.addPage({.mediaBox = FixtureBox{0, 0, 300, 400}});
    writer.setInfo("/Title " + PdfFixtureWriter::textString("Der Titel — 東京") + " /Author (A & B)");
    writer.setOutline({{"Erstes Kapitel", "/Dest [" + PdfFixtureWriter::ref(first) + " /Fit]",
                        {{"Abschnitt", "/Dest [" + PdfFixtureWriter::ref(second) + " /XYZ 0 400 null]", {}}}}});
    writer.writeTo(source_);
  }

  // The order in which a directory is iterated is not specified, so the names are sorted and the
  // tests list theirs in sorted order.
  std::vector<std::filesystem::path> folder() const {
    std::vector<std::filesystem::path> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      names.push_back(entry.path().filename());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path dir_;
  std::filesystem::path source_;
};

TEST_F(QuilletFinalPdfTest, TheFinalPdfKeepsPagesBoxesInformationAndOutline) {
  const auto target = dir_ / "Ergebnis für Leser.pdf";
  PdfRenderServiceClient client(test::binaryDir() / "quillet", source_, target);
  // No image is requested: ending the input is enough to have the final PDF written, and true
  // means that it is in place.
  EXPECT_TRUE(client.finish());
  client.close();
  EXPECT_EQ(folder(), (std::vector<std::filesystem::path>{"Ergebnis für Leser.pdf", "temporär & roh.pdf"}));

  const pdf::PdfDocument result = pdf::PdfDocument::open(target);
  ASSERT_EQ(result.pageCount(), 2);
  const pdf::PdfRectangle crop = result.page(1).cropBox();
  EXPECT_EQ((std::vector<float>{crop.x, crop.y, crop.width, crop.height}), (std::vector<float>{36, 36, 540, 720}));
  EXPECT_EQ(result.page(2).mediaBox().height, 400);
  EXPECT_EQ(result.info().title, "Der Titel — 東京");
  EXPECT_EQ(result.info().author, "A & B");
  const auto outline = result.outline();
  ASSERT_TRUE(outline.has_value());
  ASSERT_EQ(outline->size(), 1u);
  EXPECT_EQ(outline->at(0).title, "Erstes Kapitel");
  ASSERT_TRUE(outline->at(0).destination.has_value());
  EXPECT_EQ(outline->at(0).destination->pageNumber, 1);
  ASSERT_EQ(outline->at(0).children.size(), 1u);
  EXPECT_EQ(outline->at(0).children[0].destination->pageNumber, 2);
  // The target's name contains spaces, so it is quoted for the shell.
  if (std::system("command -v qpdf >/dev/null 2>&1") == 0) {
    EXPECT_EQ(std::system(("qpdf --check '" + target.string() + "' >/dev/null 2>&1").c_str()), 0);
  }
}

// Each item of a flat outline links to the next, and the save's collection of unused objects walks
// that chain one stack frame an item: 100,000 of them were more than the renderer's stack of 8 MB.
// With a stack of 1 MB a fifth of them shows it.
TEST_F(QuilletFinalPdfTest, ALongFlatOutlineIsWrittenWhole) {
  constexpr int kItems = 20000;
  // The wrapper lives in a folder of its own, otherwise it would show up in the listing of the
  // target's folder.
  const auto renderer = test::freshTempDir("quillet-small-stack") / "quillet";
  // The script lowers the stack limit, in units of 1024 bytes, and then replaces itself with the
  // renderer through exec. The process keeps its id and parent, so the client deals with the real
  // renderer, and "$@" passes the arguments on unchanged.
  std::ofstream(renderer) << "#!/bin/sh\nulimit -s 1024\nexec '" << (test::binaryDir() / "quillet").string()
                          << "' \"$@\"\n";
  std::filesystem::permissions(renderer, std::filesystem::perms::owner_all);
  PdfFixtureWriter writer;
  const int page = writer.addPage({});
  std::vector<PdfFixtureWriter::OutlineItem> items;
  for (int i = 0; i < kItems; ++i) {
    items.push_back({"E" + std::to_string(i), "/Dest [" + PdfFixtureWriter::ref(page) + " /Fit]", {}});
  }
  writer.setOutline(items);
  // Replaces the source that SetUp wrote.
  writer.writeTo(source_);
  const auto target = dir_ / "Ergebnis.pdf";
  PdfRenderServiceClient client(renderer, source_, target);
  EXPECT_TRUE(client.finish());
  client.close();
  EXPECT_EQ(folder(), (std::vector<std::filesystem::path>{"Ergebnis.pdf", "temporär & roh.pdf"}));
  const auto outline = pdf::PdfDocument::open(target).outline();
  ASSERT_TRUE(outline.has_value());
  ASSERT_EQ(outline->size(), static_cast<std::size_t>(kItems));
  // Titles count from 0, so the last of 20,000 is E19999; a chain cut short or out of order would
  // end in another title.
  EXPECT_EQ(outline->back().title, "E19999");
}

TEST_F(QuilletFinalPdfTest, AFailedWriteReportsFailureAndLeavesAnOldFileAsItWas) {
  const auto target = dir_ / "old.pdf";
  std::ofstream(target) << "the previous export";
  // With the source gone the renderer has nothing to copy, so the write fails after the client has
  // been given a target that already exists.
  std::filesystem::remove(source_);
  PdfRenderServiceClient client(test::binaryDir() / "quillet", source_, target);
  EXPECT_FALSE(client.finish());
  client.close();
  std::ifstream in(target);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "the previous export");
  EXPECT_EQ(folder(), (std::vector<std::filesystem::path>{"old.pdf"}));
}

// The target's folder does not exist, so no file can be made there; the listing of the parent
// folder shows that nothing was put elsewhere in its place.
TEST_F(QuilletFinalPdfTest, AnUnwritableTargetReportsFailureAndLeavesNoTemporaryFile) {
  PdfRenderServiceClient client(test::binaryDir() / "quillet", source_, dir_ / "missing" / "out.pdf");
  EXPECT_FALSE(client.finish());
  client.close();
  EXPECT_EQ(folder(), (std::vector<std::filesystem::path>{"temporär & roh.pdf"}));
}

TEST_F(QuilletFinalPdfTest, ATerminatedRendererLeavesNoTemporaryFile) {
  // A source that is a named pipe holds the renderer in its read, with the temporary file made.
  const auto source = dir_ / "source pipe";
  // Nothing opens the pipe for writing, so the renderer stays blocked until it is ended from
  // outside.
  ASSERT_EQ(::mkfifo(source.c_str(), 0600), 0);
  PdfRenderServiceClient client(test::binaryDir() / "quillet", source, dir_ / "Ergebnis.pdf");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool temporarySeen = false;
  // finish() calls this function while it waits and gives up with false once it returns true. That
  // happens when the temporary file is seen, or after ten seconds so that a failure cannot hang
  // the test.
  EXPECT_FALSE(client.finish([&] {
    for (const auto& name : folder()) {
      // The temporary file sits beside the target, as a hidden name made from the target's name
      // and a suffix. Once seen it stays noted, even if a later listing lacks it.
      temporarySeen = temporarySeen || name.string().starts_with(".Ergebnis.pdf.");
    }
    return temporarySeen || std::chrono::steady_clock::now() > deadline;
  }));
  EXPECT_TRUE(temporarySeen);
  client.close();  // terminates the renderer, as a cancelled export does
  EXPECT_EQ(folder(), (std::vector<std::filesystem::path>{"source pipe", "temporär & roh.pdf"}));
}

// A renderer that crashes (a fault in the library on a hostile document) removes its file too, and
// still ends by the signal.
TEST_F(QuilletFinalPdfTest, ACrashedRendererLeavesNoTemporaryFile) {
  const auto source = dir_ / "source pipe";
  ASSERT_EQ(::mkfifo(source.c_str(), 0600), 0);
  for (const int signal : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL}) {
    SCOPED_TRACE(signal);
    ChildProcess quillet({(test::binaryDir() / "quillet").string(), zef::ZEFUtils::encodeBase64(source.string()),
                          zef::ZEFUtils::encodeBase64((dir_ / "Ergebnis.pdf").string())});
    // The end of the input starts the writing of the final PDF, and with it the temporary file.
    quillet.closeInput();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    auto temporarySeen = [&] {
      for (const auto& name : folder()) {
        if (name.string().starts_with(".Ergebnis.pdf.")) return true;
      }
      return false;
    };
    while (!temporarySeen() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The signal must arrive while the temporary file exists; sent earlier, it would leave nothing
    // to remove and the test would prove nothing.
    ASSERT_TRUE(temporarySeen());
    ::kill(quillet.pid(), signal);
    ASSERT_TRUE(quillet.waitFor(std::chrono::seconds(10)));
    // An end by signal is reported as 128 plus its number, as shells do: SIGSEGV, number 11, gives
    // 139. Handling the signal and exiting normally would not pass.
    EXPECT_EQ(quillet.exitStatus(), 128 + signal);
    // The check in each round also prepares the next one: a leftover file would be taken there for
    // the new renderer's own.
    EXPECT_EQ(folder(), (std::vector<std::filesystem::path>{"source pipe", "temporär & roh.pdf"}));
  }
}

// Whether a process runs; one that has exited but was not reaped (its parent died) does not.
bool running(pid_t pid) {
  // Linux keeps the state of a process in this file; for a process that is gone it cannot be read,
  // which counts as not running.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  // The program's name stands in parentheses and may itself hold spaces or a closing one, so the
  // last one is taken. In "123 (quillet) S 1" the state letter S follows two places after it; Z is
  // a zombie and X a dead process.
  const auto end = line.rfind(')');
  return end != std::string::npos && end + 2 < line.size() && line[end + 2] != 'Z' && line[end + 2] != 'X';
}

// The end of the input normally tells the renderer to write the target, and a dying parent ends
// the input as well. The renderer must tell the two apart and leave the existing file alone.
TEST_F(QuilletFinalPdfTest, AnApplicationThatDiesLeavesTheTargetAsItWas) {
  const auto target = dir_ / "Ergebnis.pdf";
  std::ofstream(target) << "the user's file";
  // In the second round another process keeps the input open, so the renderer cannot learn of the
  // death from its input and has to notice it in another way.
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "input held open by another process" : "input ends with the parent");
    ChildProcess parent({(test::binaryDir() / "quillet_parent").string(), held ? "held" : "ends",
                         (test::binaryDir() / "quillet").string(), source_.string(), target.string()});
    LineReader lines(parent.outputFd());
    const std::optional<std::string> pids = lines.readLine();
    ASSERT_TRUE(pids.has_value());
    // The helper prints the process ids of the renderer and of the process holding the input; the
    // second stays 0 if there is none.
    std::istringstream in(*pids);
    pid_t renderer = 0;
    pid_t holder = 0;
    in >> renderer >> holder;
    // The renderer watches its parent once it handles SIGTERM; killing the parent before that
    // would only test a renderer started by an orphan.
    const auto started = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!test::catchesSignal(renderer, SIGTERM) && std::chrono::steady_clock::now() < started) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::kill(parent.pid(), SIGKILL);
    ASSERT_TRUE(parent.waitFor(std::chrono::seconds(10)));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The renderer is not a child of the test, so it cannot be waited for and its state is polled
    // instead.
    while (running(renderer) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(running(renderer)) << "the renderer is still running";
    // The holder must outlive the renderer, otherwise the end of the input could have stopped it.
    // It is then killed here, because nothing else would end it.
    if (holder > 0) {
      EXPECT_TRUE(running(holder)) << "the input ended before the renderer did";
      ::kill(holder, SIGKILL);
    }
    std::ifstream file(target);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>()), "the user's file");
    EXPECT_EQ(folder(), (std::vector<std::filesystem::path>{"Ergebnis.pdf", "temporär & roh.pdf"}));
  }
}

// A parent that dies before the renderer begins to watch it is not the renderer's parent by then:
// the renderer compares the parent it has with the one the client named, and writes nothing.
TEST_F(QuilletFinalPdfTest, ARendererWhoseParentDiedBeforeTheWatchWritesNothing) {
  const auto target = dir_ / "Ergebnis.pdf";
  std::ofstream(target) << "the user's file";
  pid_t gone = 0;
  {
    // The process has ended and been waited for, so its id names a parent that this renderer
    // cannot have: its real parent is the test itself.
    ChildProcess shortLived({"/bin/true"});
    gone = shortLived.pid();
    ASSERT_TRUE(shortLived.waitFor(std::chrono::seconds(10)));
  }
  // The variable is the one through which the client names itself as parent; here it carries the
  // id of the ended process.
  ChildProcess quillet({(test::binaryDir() / "quillet").string(), zef::ZEFUtils::encodeBase64(source_.string()),
                        zef::ZEFUtils::encodeBase64(target.string())},
                       {std::string(PdfRenderServiceClient::PARENT_VARIABLE) + "=" + std::to_string(gone)});
  // The end of the input would start the write, so an untouched target shows that the comparison
  // of parents came first.
  quillet.closeInput();
  ASSERT_TRUE(quillet.waitFor(std::chrono::seconds(10)));
  EXPECT_NE(quillet.exitStatus(), 0);
  std::ifstream file(target);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>()), "the user's file");
  EXPECT_EQ(folder(), (std::vector<std::filesystem::path>{"Ergebnis.pdf", "temporär & roh.pdf"}));
}

// With FOLIVEX_HOME set, the look-up could take another renderer, so the test insists that it is
// unset. The client gets just the PDF and has to locate the program itself; a rendered page proves
// that it did.
TEST(QuilletDefaultLookupTest, TheClientFindsTheBuiltRendererWithoutAnyVariable) {
  ASSERT_EQ(std::getenv("FOLIVEX_HOME"), nullptr);
  const auto dir = test::freshTempDir("quillet-lookup");
  PdfFixtureWriter writer;
  writer.addPage({});
  writer.writeTo(dir / "a.pdf");
  PdfRenderServiceClient client(dir / "a.pdf");
  EXPECT_TRUE(
      client.renderPageImage(PageImageRenderRequest(1, Rotation::R_0, ImageType::COLOR, 72, false, dir / "a.png"))
          .isSucceed());
}

}  // namespace
}  // namespace folivex::service::render
