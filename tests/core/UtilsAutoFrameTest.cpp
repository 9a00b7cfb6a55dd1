#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Utils.h"
#include "data/CropSettings.h"
#include "data/ProjectData.h"
#include "pdf/PdfDocument.h"
#include "support/PdfFixtureWriter.h"

namespace folivex {
namespace {

using data::FrameData;
using data::Optional;
using data::PageData;
using data::ProjectData;
using geom::Rect;
using geom::Rotation;
using pdf::PdfDocument;
using test::PdfFixtureWriter;

// An image drawn at a rectangle given in crop space of an unturned letter page (H = 792).
std::string imageAt(const Rect& r) {
  return "q " + PdfFixtureWriter::number(r.width()) + " 0 0 " + PdfFixtureWriter::number(r.height()) + " " +
         PdfFixtureWriter::number(r.left()) + " " + PdfFixtureWriter::number(792 - r.bottom()) + " cm /Im1 Do Q\n";
}

PdfDocument document(const std::vector<std::string>& pages) {
  PdfFixtureWriter w;
  const int image = w.addImage(2, 2);
  for (const std::string& content : pages) {
    w.addPage({.content = content, .resources = "/XObject << /Im1 " + PdfFixtureWriter::ref(image) + " >>"});
  }
  return PdfDocument::open(w.build());
}

std::shared_ptr<FrameData> bounds(const Rect& r) {
  return std::make_shared<FrameData>(r.left(), r.top(), r.width(), r.height(), std::nullopt);
}

std::shared_ptr<PageData> layout(const Rect& boundsFrame) {
  auto page = std::make_shared<PageData>();
  page->getFrames().push_back(bounds(boundsFrame));
  page->getFrames().push_back(std::make_shared<FrameData>(1, 1, 10, 10, false));
  return page;
}

const Rect kLetter(0, 0, 612, 792);
const Rect kTopHalf(0, 0, 612, 396);
const Rect kBottomHalf(0, 396, 612, 396);

// One group holding every page, front/back mode on, uniform bounds on: front bounds frontBounds,
// back bounds backBounds; every layout's own bounds frame is the whole page.
std::shared_ptr<ProjectData> project(int pages, const Rect& frontBounds, const Rect& backBounds) {
  auto p = ProjectData::builder()
               .pagesCount(pages)
               .autoFrameBounds(bounds(frontBounds))
               .backAutoFrameBounds(Optional<FrameData>::of(bounds(backBounds)))
               .build();
  p->getGroups().push_back(std::make_shared<data::GroupData>(data::GroupData::GENERAL_GROUP_NAME,
                                                             std::make_shared<data::PagesRange>(pages),
                                                             layout(kLetter), Optional<PageData>::of(layout(kLetter))));
  return p;
}

const data::CropSettings kReader;  // 3.57 × 4.83 inches, margins 0.10
const float kMargin = 0.1f * 72;

// The frame that a block becomes away from the page edges.
FrameData widened(const Rect& block, bool split) {
  const float left = block.left() - kMargin, top = block.top() - kMargin;
  return FrameData(left, top, block.left() + block.width() + kMargin - left,
                   block.top() + block.height() + kMargin - top, split);
}

std::vector<FrameData> cropFrames(const PageData& page) {
  std::vector<FrameData> out;
  for (std::size_t i = 1; i < page.getFrames().size(); ++i) out.push_back(*page.getFrames()[i]);
  return out;
}

// A wide block C drawn first, two columns A and B above it (B tall), and a small corner block D
// drawn last. The content height 700 gives a gap of about 20.8 at 42 lines and level 60.
const Rect kA(100, 100, 150, 200), kB(350, 100, 100, 400), kC(100, 600, 400, 100), kD(0, 0, 30, 30);

TEST(UtilsAutoFrameTest, FramesBlocksInContentOrderWidenedClippedAndSplit) {
  const PdfDocument d = document({imageAt(kC) + imageAt(kA) + imageAt(kB) + imageAt(kD)});
  auto p = project(1, kLetter, kLetter);
  const FrameData boundsFrame = *p->getPageData(1)->getFrames()[0];
  ASSERT_TRUE(Utils::autoFrame(d, kReader, *p, 1));
  const PageData& page = *p->getPageData(1);
  EXPECT_EQ(*page.getFrames()[0], boundsFrame);
  const std::vector<FrameData> expected{
      widened(kC, false), widened(kA, false), widened(kB, true),
      FrameData(0, 0, 30 + kMargin, 30 + kMargin, false),  // clipped at the page's top-left corner
  };
  EXPECT_EQ(cropFrames(page), expected);
}

TEST(UtilsAutoFrameTest, WorksInTheTurnedCropSpaceOfTheLayout) {
  const PdfDocument d = document({imageAt(kD)});
  auto p = project(1, Rect(0, 0, 792, 612), kLetter);
  p->getPageData(1)->setRotation(Rotation::R_90);
  ASSERT_TRUE(Utils::autoFrame(d, kReader, *p, 1));
  // The top-left block lies at the top-right corner of the turned page, 792 wide.
  const float left = 762 - kMargin;
  EXPECT_EQ(cropFrames(*p->getPageData(1)), (std::vector<FrameData>{FrameData(left, 0, 792 - left, 30 + kMargin, false)}));
}

TEST(UtilsAutoFrameTest, NoItemInsideTheBoundsChangesNothing) {
  // The only item straddles the bounds' edge: it is dropped, not clipped.
  const PdfDocument d = document({imageAt(Rect(100, 350, 100, 100))});
  auto p = project(1, kTopHalf, kTopHalf);
  const PageData before = *p->getPageData(1);
  EXPECT_FALSE(Utils::autoFrame(d, kReader, *p, 1));
  EXPECT_EQ(*p->getPageData(1), before);
  EXPECT_FALSE(Utils::autoFrame(document({""}), kReader, *p, 1));
  EXPECT_EQ(*p->getPageData(1), before);
}

TEST(UtilsAutoFrameTest, APageWithNothingToFrameIsNotMeasured) {
  // The page's turn is no quarter turn, which only the crop page's size would trip over; the
  // reader's settings lack a margin. Neither matters when there is nothing to frame.
  PdfFixtureWriter w;
  w.addPage({.rotate = 45});
  const PdfDocument d = PdfDocument::open(w.build());
  data::CropSettings noMargins;
  noMargins.setDisplayMargins(std::nullopt);
  auto p = project(1, kLetter, kLetter);
  const PageData before = *p->getPageData(1);
  EXPECT_FALSE(Utils::autoFrame(d, noMargins, *p, 1));
  EXPECT_EQ(*p->getPageData(1), before);
}

TEST(UtilsAutoFrameTest, AnItemOnTheBoundsEdgeFromInsideIsUsed) {
  const PdfDocument d = document({imageAt(Rect(100, 296, 100, 100)) + imageAt(Rect(100, 350, 100, 100))});
  auto p = project(1, kTopHalf, kTopHalf);
  ASSERT_TRUE(Utils::autoFrame(d, kReader, *p, 1));
  EXPECT_EQ(cropFrames(*p->getPageData(1)), (std::vector<FrameData>{widened(Rect(100, 296, 100, 100), false)}));
}

TEST(UtilsAutoFrameTest, EvenPagesUseTheBackBoundsAndLayoutsAreShared) {
  const Rect top(100, 100, 200, 150), bottom(100, 500, 200, 150);
  const std::string content = imageAt(top) + imageAt(bottom);
  const PdfDocument d = document({content, content, content});
  auto p = project(3, kTopHalf, kBottomHalf);
  ASSERT_TRUE(Utils::autoFrame(d, kReader, *p, 1));
  ASSERT_TRUE(Utils::autoFrame(d, kReader, *p, 2));
  EXPECT_EQ(cropFrames(*p->getPageData(1)), (std::vector<FrameData>{widened(top, false)}));
  EXPECT_EQ(cropFrames(*p->getPageData(2)), (std::vector<FrameData>{widened(bottom, false)}));
  // Page 3 shares the front layout with page 1.
  EXPECT_EQ(cropFrames(*p->getPageData(3)), (std::vector<FrameData>{widened(top, false)}));

  // Without front/back mode every page uses the front bounds.
  auto single = project(3, kTopHalf, kBottomHalf);
  single->updateFrontBackPages(false);
  ASSERT_TRUE(Utils::autoFrame(d, kReader, *single, 2));
  EXPECT_EQ(cropFrames(*single->getPageData(2)), (std::vector<FrameData>{widened(top, false)}));
}

TEST(UtilsAutoFrameTest, WithoutUniformBoundsTheLayoutsBoundsFrameIsUsed) {
  const Rect top(100, 100, 200, 150), bottom(100, 500, 200, 150);
  const PdfDocument d = document({imageAt(top) + imageAt(bottom)});
  auto p = project(1, kTopHalf, kTopHalf);
  ASSERT_TRUE(p->offUniformAutoFrameBounds());
  p->getPageData(1)->getFrames()[0] = bounds(kBottomHalf);
  ASSERT_TRUE(Utils::autoFrame(d, kReader, *p, 1));
  EXPECT_EQ(cropFrames(*p->getPageData(1)), (std::vector<FrameData>{widened(bottom, false)}));
}

TEST(UtilsAutoFrameTest, LinesPerPageAndMergingLevelDecideTheMerge) {
  // Two blocks 40 apart; content height 240.
  const Rect upper(100, 100, 200, 100), lower(100, 240, 200, 100);
  const PdfDocument d = document({imageAt(upper) + imageAt(lower)});
  struct Case {
    int linesPerPage;
    double level;
    std::size_t frames;
  };
  // 240 / 6 = 40 at the neutral level: exactly the distance, so no merge; any more merges.
  for (const Case& c : {Case{6, 50, 2}, Case{6, 51, 1}, Case{5, 50, 1}, Case{42, 60, 2}, Case{42, 100, 1},
                        Case{0, 60, 2}, Case{42, 1e9, 2}}) {
    auto p = project(1, kLetter, kLetter);
    p->getPageData(1)->setAutoFrameData(std::make_shared<data::AutoFrameData>(c.linesPerPage, c.level));
    ASSERT_TRUE(Utils::autoFrame(d, kReader, *p, 1));
    EXPECT_EQ(cropFrames(*p->getPageData(1)).size(), c.frames) << c.linesPerPage << " lines, level " << c.level;
  }
}

TEST(UtilsAutoFrameTest, MissingBoundsFailBeforeAnythingChanges) {
  const PdfDocument d = document({imageAt(kA)});
  // A damaged project file: uniform bounds on, but no project-wide bounds.
  auto noFront = project(2, kLetter, kLetter);
  noFront->setAutoFrameBounds(nullptr);
  const PageData before = *noFront->getPageData(1);
  EXPECT_THROW(Utils::autoFrame(d, kReader, *noFront, 1), data::NoValuePresentError);
  EXPECT_EQ(*noFront->getPageData(1), before);

  auto noBack = project(2, kLetter, kLetter);
  noBack->setBackAutoFrameBounds(Optional<FrameData>::empty());
  EXPECT_THROW(Utils::autoFrame(document({"", imageAt(kA)}), kReader, *noBack, 2), data::NoValuePresentError);
  noBack->setBackAutoFrameBounds(nullptr);
  EXPECT_THROW(Utils::autoFrame(document({"", imageAt(kA)}), kReader, *noBack, 2), data::NoValuePresentError);

  auto noBoundsFrame = project(1, kLetter, kLetter);
  noBoundsFrame->getPageData(1)->getFrames().clear();
  EXPECT_THROW(Utils::autoFrame(d, kReader, *noBoundsFrame, 1), data::NoValuePresentError);
  EXPECT_TRUE(noBoundsFrame->getPageData(1)->getFrames().empty());
}

TEST(UtilsAutoFrameTest, BadArgumentsFailWithTheirMessages) {
  const PdfDocument d = document({imageAt(kA)});
  auto p = project(1, kLetter, kLetter);
  for (int page : {0, 2}) {
    try {
      Utils::autoFrame(d, kReader, *p, page);
      ADD_FAILURE() << page;
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "The validated expression is false");
    }
  }
  try {
    Utils::autoFrame(PdfDocument(nullptr), kReader, *p, 1);
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "pdfDocument is marked non-null but is null");
  }
}

}  // namespace
}  // namespace folivex
