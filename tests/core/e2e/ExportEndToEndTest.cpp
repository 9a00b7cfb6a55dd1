// A whole export with the real renderer: a generated project with groups, front and back
// layouts, a custom page, an excluded page, split frames, turned and unturned frames, fit and
// fill, and an outline with explicit and named destinations, to PDF and to EPUB; and pages with
// their own rotation, offset media boxes and inset crop boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Utils.h"
#include "core/engine/EpubTestTools.h"
#include "core/engine/ExportFixtures.h"
#include "engine/PdfCropServiceImpl.h"
#include "pdf/PdfDocument.h"
#include "pdf/PdfPage.h"

namespace folivex {
namespace {

namespace fs = std::filesystem;
using data::CropData;
using data::CropSettings;
using data::GroupData;
using data::PagesRange;
using data::ProjectData;
using geom::Rotation;
using test::Block;
using test::FixturePage;
using test::frame;
using test::layout;

// Every page holds the same two blocks; in crop space (unturned) they are
// upper (100, 92, 200, 150) and lower (100, 492, 200, 150).
const Block kUpper{100, 550, 200, 150};
const Block kLower{100, 150, 200, 150};
constexpr double kScreenW = 3.57f * 72.0f;
constexpr double kScreenH = 4.83f * 72.0f;

struct Box {
  double left, top, width, height;
};

// A page rendered by mutool at 72 dpi, as gray pixels.
struct Gray {
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;

  // The bounding box of the dark pixels, in pixels from the top-left corner.
  Box darkBounds() const {
    int minX = width, minY = height, maxX = -1, maxY = -1;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (pixels[static_cast<std::size_t>(y) * width + x] < 128) {
          minX = std::min(minX, x);
          maxX = std::max(maxX, x);
          minY = std::min(minY, y);
          maxY = std::max(maxY, y);
        }
      }
    }
    if (maxX < 0) return {0, 0, 0, 0};
    return {double(minX), double(minY), double(maxX - minX + 1), double(maxY - minY + 1)};
  }
};

bool haveTool(const char* name) { return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0; }

Gray renderWithMutool(const fs::path& pdf, int page, const fs::path& dir) {
  fs::path pgm = dir / ("page-" + std::to_string(page) + ".pgm");
  std::string command = "mutool draw -q -r 72 -c gray -o '" + pgm.string() + "' '" + pdf.string() + "' " + std::to_string(page);
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(pgm, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  Gray g;
  in >> magic >> g.width >> g.height >> maxValue;
  in.get();
  g.pixels.resize(static_cast<std::size_t>(g.width) * g.height);
  in.read(reinterpret_cast<char*>(g.pixels.data()), static_cast<std::streamsize>(g.pixels.size()));
  EXPECT_EQ(magic, "P5");
  return g;
}

// What each output page must show: the part (crop space of its source page), whether and how it
// is turned, and the content's box inside the part.
struct Expected {
  int sourcePage;
  Box part;
  int turn;  // 0, 90 (clockwise) or 270
  Box content;
};

struct Scale {
  double sx, sy;
};

Scale scaleOf(const Expected& e, bool fit) {
  double w = e.turn ? e.part.height : e.part.width;
  double h = e.turn ? e.part.width : e.part.height;
  double sx = float(kScreenW) / float(w);
  double sy = float(kScreenH) / float(h);
  if (fit) sx = sy = std::min(sx, sy);
  return {sx, sy};
}

// Where the content must appear on the output page, in points from its top-left corner.
Box expectedContent(const Expected& e, bool fit) {
  Scale s = scaleOf(e, fit);
  double dx = e.content.left - e.part.left;
  double dy = e.content.top - e.part.top;
  switch (e.turn) {
    case 90:  // clockwise: (x, y) → (h − y, x)
      return {s.sx * (e.part.height - dy - e.content.height), s.sy * dx, s.sx * e.content.height, s.sy * e.content.width};
    case 270:  // counterclockwise: (x, y) → (y, w − x)
      return {s.sx * dy, s.sy * (e.part.width - dx - e.content.width), s.sx * e.content.height, s.sy * e.content.width};
    default:
      return {s.sx * dx, s.sy * dy, s.sx * e.content.width, s.sy * e.content.height};
  }
}

class ExportEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_ = std::make_unique<test::ExportEnvironment>(::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::vector<FixturePage> pages(7, FixturePage{{kUpper, kLower}});
    std::string pdf = test::blockPdf(pages, nullptr, [](test::PdfFixtureWriter& w, const std::vector<int>& p) {
      auto xyz = [&](int page, int x, int y) {
        return "[" + test::PdfFixtureWriter::ref(p[page - 1]) + " /XYZ " + std::to_string(x) + " " + std::to_string(y) + " 0]";
      };
      w.setNameTreeDestinations({{"chap2", xyz(2, 100, 300)}});
      w.setOutline({{"Chapter 1", "/Dest " + xyz(1, 100, 700), {{"Section 1.2", "/Dest " + xyz(1, 100, 300), {}}}},
                    {"Chapter 2", "/Dest (chap2)", {}},
                    {"Kapitel 3 \xe2\x80\x94 \xc3\x9c" "berblick \xe6\xbc\xa2\xe5\xad\x97", "/Dest " + xyz(3, 120, 690), {}},
                    {"Excluded",
                     "/Dest [" + test::PdfFixtureWriter::ref(p[3]) + " /Fit]",
                     {{"Sub", "/Dest [" + test::PdfFixtureWriter::ref(p[4]) + " /Fit]", {}},
                      {"Figure", "/A << /S /GoTo /D " + xyz(5, 100, 300) + " >>", {}}}},
                    {"Gone", "/Dest [" + test::PdfFixtureWriter::ref(p[3]) + " /Fit]", {}}});
    });
    pdf_ = test::bytesOf(pdf);

    project_ = ProjectData::builder().pdfFilePath("/elsewhere/source.pdf").pagesCount(7).pdfHashCode(Utils::getPdfHashCode(pdf_)).frontBackPages(true).build();
    // General group: odd pages split one tall frame between the blocks; even pages have one
    // landscape frame around the lower block.
    project_->getGroups().push_back(std::make_shared<GroupData>(
        GroupData::GENERAL_GROUP_NAME, std::make_shared<PagesRange>(std::set<std::int32_t>{1, 2, 3, 4, 7}),
        layout({frame(50, 50, 300, 650, true)}), data::Optional<data::PageData>::of(layout({frame(50, 400, 400, 300)}))));
    // Group "Second": a landscape frame and a portrait frame on page 5, one tall frame on page 6.
    project_->getGroups().push_back(std::make_shared<GroupData>(
        "Second", std::make_shared<PagesRange>(std::set<std::int32_t>{5, 6}),
        layout({frame(80, 80, 260, 200), frame(90, 460, 220, 240)}),
        data::Optional<data::PageData>::of(layout({frame(80, 80, 300, 600)}))));
    // Page 3 turned a quarter clockwise by its own layout; page 4 excluded.
    project_->getCustomPages()[3] = layout({frame(530, 80, 200, 250)}, Rotation::R_90);
    project_->setExcludePage(4, true);
  }

  fs::path exportWith(std::shared_ptr<CropData> cropData, std::shared_ptr<CropSettings> settings) {
    project_->setCropData(std::move(cropData));
    return engine::PdfCropServiceImpl().cropPdf(settings.get(), project_.get(), &pdf_, nullptr);
  }

  void expectPages(const fs::path& result, const std::vector<Expected>& expected, bool fit) {
    EXPECT_EQ(std::system(("qpdf --check '" + result.string() + "' >/dev/null 2>&1").c_str()), 0);
    // The drawing matrices of turned pages hold tiny sines and cosines: PDF has no exponent form.
    fs::path qdf = env_->dir() / "uncompressed.pdf";
    ASSERT_EQ(std::system(("qpdf --qdf --object-streams=disable '" + result.string() + "' '" + qdf.string() + "'").c_str()), 0);
    const std::string text = test::readBytes(qdf);
    std::size_t matrices = 0;
    for (std::size_t at = text.find(" cm "); at != std::string::npos; at = text.find(" cm ", at + 1)) {
      std::size_t lineStart = text.rfind('\n', at) + 1;
      std::string line = text.substr(lineStart, at - lineStart);
      EXPECT_EQ(line.find_first_of("eE"), std::string::npos) << line;
      ++matrices;
    }
    EXPECT_GT(matrices, 0u);  // identical pages may share one content stream
    pdf::PdfDocument out = pdf::PdfDocument::open(result);
    ASSERT_EQ(out.pageCount(), static_cast<int>(expected.size()));
    const bool render = haveTool("mutool");
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const Expected& e = expected[i];
      SCOPED_TRACE("output page " + std::to_string(i + 1));
      Scale s = scaleOf(e, fit);
      double width = s.sx * (e.turn ? e.part.height : e.part.width);
      double height = s.sy * (e.turn ? e.part.width : e.part.height);
      pdf::PdfRectangle box = out.page(static_cast<int>(i) + 1).cropBox();
      EXPECT_NEAR(box.width, width, 0.01);
      EXPECT_NEAR(box.height, height, 0.01);
      EXPECT_TRUE(std::abs(box.width - kScreenW) < 0.01 || std::abs(box.height - kScreenH) < 0.01);
      if (!render) continue;
      Gray image = renderWithMutool(result, static_cast<int>(i) + 1, env_->dir());
      Box want = expectedContent(e, fit);
      Box got = image.darkBounds();
      EXPECT_NEAR(got.left, want.left, 1.5);
      EXPECT_NEAR(got.top, want.top, 1.5);
      EXPECT_NEAR(got.width, want.width, 2);
      EXPECT_NEAR(got.height, want.height, 2);
    }
  }

  static std::vector<TocEntry> titlesAndPages(const std::vector<TocEntry>& entries) {
    std::vector<TocEntry> out;
    for (const TocEntry& e : entries) out.emplace_back(e.title(), e.pageNumber(), std::nullopt, titlesAndPages(e.nestedTocEntries()));
    return out;
  }

  std::unique_ptr<test::ExportEnvironment> env_;
  std::vector<unsigned char> pdf_;
  std::shared_ptr<ProjectData> project_;
};

TocEntry toc(const std::string& title, int page, std::vector<TocEntry> children = {}) {
  return TocEntry(title, page, std::nullopt, std::move(children));
}

const Box kUpperCrop{100, 92, 200, 150};
const Box kLowerCrop{100, 492, 200, 150};
const Box kBothCrop{100, 92, 200, 550};
// Page 3 under R_90: crop space is 792 × 612 and the upper block lies at (550, 100, 150, 200).
const Box kUpperTurnedCrop{550, 100, 150, 200};

// The split of (50, 50, 300, 650): the lower block is the first to start below the middle (375),
// so the parts meet in the middle of the gap between the blocks (242 .. 492), at 367.
const Box kPage1Upper{50, 50, 300, 317};
const Box kPage1Lower{50, 367, 300, 333};

const std::vector<TocEntry> kExpectedOutline{
    toc("Chapter 1", 1, {toc("Section 1.2", 2)}),
    toc("Chapter 2", 3),
    toc("Kapitel 3 \xe2\x80\x94 \xc3\x9c" "berblick \xe6\xbc\xa2\xe5\xad\x97", 4),
    toc("Excluded", 5, {toc("Sub", 5), toc("Figure", 6)}),
};

TEST_F(ExportEndToEndTest, FitWithAutomaticOrientationToPdf) {
  auto cropData = CropData::builder()
                      .outputFilePath((env_->dir() / "fit.pdf").string())
                      .framesOrientation(CropData::FramesOrientation::AUTO)
                      .framesScaling(CropData::FramesScaling::FIT)
                      .build();
  fs::path result = exportWith(cropData, CropSettings::builder().build());
  // The default reader is portrait and turns counterclockwise: landscape parts are turned.
  expectPages(result,
              {{1, kPage1Upper, 0, kUpperCrop},
               {1, kPage1Lower, 0, kLowerCrop},
               {2, {50, 400, 400, 300}, 270, kLowerCrop},
               {3, {530, 80, 200, 250}, 0, kUpperTurnedCrop},
               {5, {80, 80, 260, 200}, 270, kUpperCrop},
               {5, {90, 460, 220, 240}, 0, kLowerCrop},
               {6, {80, 80, 300, 600}, 0, kBothCrop},
               {7, kPage1Upper, 0, kUpperCrop},
               {7, kPage1Lower, 0, kLowerCrop}},
              true);
  pdf::PdfDocument out = pdf::PdfDocument::open(result);
  EXPECT_EQ(titlesAndPages(Utils::getTableOfContents(out)), kExpectedOutline);
  EXPECT_EQ(out.info().creator, "Folivex v2.0");
  EXPECT_EQ(env_->temporaryFiles(), std::vector<std::string>{});
}

TEST_F(ExportEndToEndTest, FillTurningEveryFrameClockwiseToPdf) {
  auto cropData = CropData::builder()
                      .outputFilePath((env_->dir() / "fill.pdf").string())
                      .framesOrientation(CropData::FramesOrientation::LANDSCAPE)
                      .framesScaling(CropData::FramesScaling::FILL)
                      .generateTableOfContents(false)
                      .build();
  fs::path result = exportWith(cropData, CropSettings::builder().displayRotation(CropSettings::Rotation::CLOCKWISE).build());
  expectPages(result,
              {{1, kPage1Upper, 90, kUpperCrop},
               {1, kPage1Lower, 90, kLowerCrop},
               {2, {50, 400, 400, 300}, 90, kLowerCrop},
               {3, {530, 80, 200, 250}, 90, kUpperTurnedCrop},
               {5, {80, 80, 260, 200}, 90, kUpperCrop},
               {5, {90, 460, 220, 240}, 90, kLowerCrop},
               {6, {80, 80, 300, 600}, 90, kBothCrop},
               {7, kPage1Upper, 90, kUpperCrop},
               {7, kPage1Lower, 90, kLowerCrop}},
              false);
  EXPECT_TRUE(Utils::getTableOfContents(pdf::PdfDocument::open(result)).empty());
}

TEST_F(ExportEndToEndTest, EpubWithTableOfContents) {
  auto cropData = CropData::builder()
                      .outputFormat(CropData::OutputFormat::EPUB)
                      .outputFilePath((env_->dir() / "book.epub").string())
                      .framesOrientation(CropData::FramesOrientation::AUTO)
                      .imageType(CropData::ImageType::MONOCHROME)
                      .title("Blocks & Frames")
                      .build();
  fs::path result = exportWith(cropData, CropSettings::builder().displayDensity(100).build());
  auto entries = test::readZipEntries(result);
  ASSERT_EQ(entries.size(), 4u + 2 * 9);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(entries[4 + i].first, "OEBPS/images/page_" + std::to_string(i) + ".png");
  std::string ncx = test::zipEntry(result, "OEBPS/toc.ncx");
  for (const char* expected : {"<text>Chapter 1</text></navLabel>\n      <content src=\"pages/page_0.xhtml\"/>",
                               "<text>Section 1.2</text></navLabel>\n        <content src=\"pages/page_1.xhtml\"/>",
                               "<text>Chapter 2</text></navLabel>\n      <content src=\"pages/page_2.xhtml\"/>",
                               "<text>Excluded</text></navLabel>\n      <content src=\"pages/page_4.xhtml\"/>",
                               "<text>Figure</text></navLabel>\n        <content src=\"pages/page_5.xhtml\"/>",
                               "<meta name=\"dtb:depth\" content=\"2\"/>", "<docTitle><text>Blocks &amp; Frames</text>"}) {
    EXPECT_NE(ncx.find(expected), std::string::npos) << expected << "\n" << ncx;
  }
  EXPECT_EQ(ncx.find("Gone"), std::string::npos);
  // Page images at 100 dpi: the PNG header holds the size of the first page, 257.04 × 271.6 points.
  const std::string& png = entries[4].second;
  auto be32 = [&](std::size_t at) {
    return (unsigned char)png[at] << 24 | (unsigned char)png[at + 1] << 16 | (unsigned char)png[at + 2] << 8 | (unsigned char)png[at + 3];
  };
  EXPECT_NEAR(be32(16), 257.04 * 100 / 72, 1.5);
  EXPECT_NEAR(be32(20), 271.6 * 100 / 72, 1.5);
  EXPECT_EQ(env_->temporaryFiles(), std::vector<std::string>{});
  if (test::epubcheckAvailable()) {
    std::string report;
    EXPECT_EQ(test::runEpubcheck(result, report), 0) << report;
  }
}

// Pages with their own rotation, an inset crop box on a media box away from the origin, and a
// landscape page: each holds one block, framed with uneven margins in crop space, so that a
// page shown upside down or mirrored would put the block elsewhere.
class ExportPageBoxesTest : public ExportEndToEndTest {
 protected:
  void SetUp() override {
    env_ = std::make_unique<test::ExportEnvironment>(::testing::UnitTest::GetInstance()->current_test_info()->name());
    const Block block{100, 550, 200, 150};
    const test::FixtureBox offsetMedia{10, 20, 600, 800};
    const test::FixtureBox insetCrop{50, 60, 500, 700};
    std::vector<FixturePage> pages{
        {{block}, {0, 0, 612, 792}, std::nullopt, 90},
        {{block}, {0, 0, 612, 792}, std::nullopt, 180},
        {{block}, {0, 0, 612, 792}, std::nullopt, 270},
        {{block}, offsetMedia, insetCrop, std::nullopt},
        {{block}, offsetMedia, insetCrop, 90},
        {{{100, 300, 200, 150}}, {0, 0, 792, 612}, std::nullopt, std::nullopt},
    };
    std::string pdf = test::blockPdf(pages, nullptr, [](test::PdfFixtureWriter& w, const std::vector<int>& p) {
      auto xyz = [&](int page, int x, int y) {
        return "[" + test::PdfFixtureWriter::ref(p[page - 1]) + " /XYZ " + std::to_string(x) + " " + std::to_string(y) + " 0]";
      };
      w.setOutline({{"Turned", "/Dest " + xyz(1, 150, 650), {}},
                    {"Inset", "/Dest " + xyz(5, 150, 650), {}},
                    {"Wide", "/Dest [" + test::PdfFixtureWriter::ref(p[5]) + " /Fit]", {}}});
    });
    pdf_ = test::bytesOf(pdf);
    project_ = ProjectData::builder().pdfFilePath("/elsewhere/source.pdf").pagesCount(6).pdfHashCode(Utils::getPdfHashCode(pdf_)).frontBackPages(false).build();
    project_->getGroups().push_back(std::make_shared<GroupData>(GroupData::GENERAL_GROUP_NAME, std::make_shared<PagesRange>(6),
                                                                layout({frame(0, 0, 10, 10)}), data::Optional<data::PageData>::empty()));
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
      const Box& b = blocks_[i];
      // A first frame elsewhere on the page, so that the outline has to pick the block's frame.
      project_->getCustomPages()[static_cast<int>(i) + 1] =
          layout({frame(0, 0, 20, 20), frame(float(b.left - 10), float(b.top - 30), float(b.width + 60), float(b.height + 50))});
    }
  }

  // The block of each page in its crop space.
  const std::vector<Box> blocks_{{550, 100, 150, 200}, {312, 550, 200, 150}, {92, 312, 150, 200},
                                 {50, 60, 200, 150},   {490, 50, 150, 200},  {100, 162, 200, 150}};

  std::vector<Expected> expected(bool autoTurn) const {
    std::vector<Expected> out;
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
      const Box& b = blocks_[i];
      Box part{b.left - 10, b.top - 30, b.width + 60, b.height + 50};
      out.push_back({int(i) + 1, {0, 0, 20, 20}, 0, {0, 0, 0, 0}});  // blank
      out.push_back({int(i) + 1, part, autoTurn && part.width >= part.height ? 270 : 0, b});
    }
    return out;
  }
};

TEST_F(ExportPageBoxesTest, TurnedAndInsetPagesShowTheirFramesUpright) {
  for (bool autoTurn : {false, true}) {
    SCOPED_TRACE(autoTurn ? "AUTO" : "DEFAULT");
    auto cropData = CropData::builder()
                        .outputFilePath((env_->dir() / "boxes.pdf").string())
                        .framesOrientation(autoTurn ? CropData::FramesOrientation::AUTO : CropData::FramesOrientation::DEFAULT)
                        .build();
    fs::path result = exportWith(cropData, CropSettings::builder().build());
    std::vector<Expected> want = expected(autoTurn);
    expectPages(result, want, true);
    pdf::PdfDocument out = pdf::PdfDocument::open(result);
    EXPECT_EQ(titlesAndPages(Utils::getTableOfContents(out)),
              (std::vector<TocEntry>{toc("Turned", 2), toc("Inset", 10), toc("Wide", 11)}));
  }
}

}  // namespace
}  // namespace folivex
