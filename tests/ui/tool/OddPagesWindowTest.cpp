// The page view on pages of unusual shape with the real renderer: rotated pages (own and
// inherited rotation), offset media boxes with inset crop boxes, tiny and landscape pages. A
// frame placed on a mark of the page in crop space must be drawn over that mark in the page
// image, at 100 % and at Fit Page, and stay on it while the page is turned.
#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QImage>
#include <QScrollArea>
#include <filesystem>
#include <optional>

#include "Utils.h"
#include "data/FrameData.h"
#include "data/PageData.h"
#include "pdf/PdfDocument.h"
#include "support/FakeRenderer.h"
#include "support/PdfFixtureWriter.h"
#include "support/TestPaths.h"
#include "tool/AppController.h"
#include "tool/PageView.h"
#include "ui/UiTestSupport.h"
#include "ui/support/AppFixture.h"

namespace folivex::uitest {
namespace {

namespace fs = std::filesystem;
using test::FixtureBox;
using test::PdfFixtureWriter;

class OddPagesController : public tool::AppController {
 public:
  using AppController::AppController;
  using AppController::pageView;
  using AppController::pdfDocument;
  using AppController::tggPageRotation;
};

struct OddPage {
  const char* name;
  FixtureBox media;
  std::optional<FixtureBox> crop;
  std::optional<int> rotate;
  bool inheritedRotation = false;  // /Rotate 90 on the page's tree node
};

const std::vector<OddPage>& oddPages() {
  static const std::vector<OddPage> pages = {
      {"portrait", {0, 0, 612, 792}, std::nullopt, std::nullopt, false},
      {"landscape", {0, 0, 792, 612}, std::nullopt, std::nullopt, false},
      {"tiny", {0, 0, 100, 100}, std::nullopt, std::nullopt, false},
      {"rotate90", {0, 0, 612, 792}, std::nullopt, 90, false},
      {"rotate180", {0, 0, 612, 792}, std::nullopt, 180, false},
      {"rotate270", {0, 0, 612, 792}, std::nullopt, 270, false},
      {"inherited90", {0, 0, 612, 792}, std::nullopt, std::nullopt, true},
      {"offsetCrop", {10, 20, 600, 800}, FixtureBox{50, 60, 500, 700}, std::nullopt, false},
      {"offsetCropRotate90", {10, 20, 600, 800}, FixtureBox{50, 60, 500, 700}, 90, false},
  };
  return pages;
}

// The mark: a black square of a fifth of the crop box's shorter side, that far from the crop
// box's left and top edges (unturned), in user space.
pdf::PdfRectangle markOf(const OddPage& page) {
  const FixtureBox c = page.crop.value_or(page.media);
  const double side = std::min(c.width, c.height) / 5;
  return {static_cast<float>(c.x + side), static_cast<float>(c.y + c.height - 2 * side), static_cast<float>(side),
          static_cast<float>(side)};
}

void writeOddPages(const fs::path& path) {
  PdfFixtureWriter writer;
  int node = -1;
  for (const OddPage& page : oddPages()) {
    const pdf::PdfRectangle mark = markOf(page);
    PdfFixtureWriter::Page entry;
    entry.mediaBox = page.media;
    entry.cropBox = page.crop;
    entry.rotate = page.rotate;
    entry.content = PdfFixtureWriter::rectangle(mark.x, mark.y, mark.width, mark.height, "f");
    if (page.inheritedRotation) {
      if (node < 0) node = writer.addPageTreeNode("/Rotate 90");
      entry.parent = node;
    }
    writer.addPage(entry);
  }
  writer.writeTo(path);
}

class OddPagesWindowTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    test::installRenderer(fixture.installation(), test::binaryDir() / "quillet");
    const fs::path pdf = fixture.home() / "odd.pdf";
    writeOddPages(pdf);
    c = &fixture.start<OddPagesController>();
    fixture.window.resize(1000, 800);
    fixture.fileChooser->answers.push_back(QString::fromStdString(pdf.string()));
    c->onNewProject();
    ASSERT_TRUE(waitUntil([&] { return c->isOpened(); }));
  }

  // The mark in crop space under the page's present rotation.
  geom::Rect markBounds(int page) const {
    const geom::Rotation rotation = c->getProjectData()->getPageData(page)->getRotation();
    return Utils::getCropBounds(*c->pdfDocument, page, rotation, markOf(oddPages()[page - 1]));
  }

  // Puts frame 1 of the page's layout on the mark.
  void frameTheMark(int page) {
    const geom::Rect mark = markBounds(page);
    ASSERT_TRUE(c->editProjectData([&](data::ProjectData& project) {
      project.getPageData(page)->getFrames()[1] =
          std::make_shared<data::FrameData>(mark.left(), mark.top(), mark.width(), mark.height(), false);
    }));
    c->updatePageView();
  }

  // The frame's middle shows the mark; a little outside each of its edges the page shows
  // (under the translucent frames, and clear of the frame's label).
  void expectFrameOnTheMark(const std::string& where) {
    SCOPED_TRACE(where);
    tool::PageView* view = c->pageView;
    const QImage shot = view->grab().toImage();
    const tool::OverlayRect r = view->frameRect(1);
    auto gray = [&](double x, double y) { return qGray(shot.pixel(static_cast<int>(x), static_cast<int>(y))); };
    const double outside = std::max(3.0, 0.4 * r.width);
    EXPECT_LT(gray(r.x + r.width / 2, r.y + r.height / 2), 110) << "the frame's middle is not on the mark";
    EXPECT_GT(gray(r.x - outside, r.y + r.height / 2), 150) << "left";
    EXPECT_GT(gray(r.right() + outside, r.y + r.height / 2), 150) << "right";
    EXPECT_GT(gray(r.x + r.width / 2, r.y - outside), 150) << "top";
    EXPECT_GT(gray(r.x + r.width / 2, r.bottom() + outside), 150) << "bottom";
    const geom::Size size = c->getPageSize();
    EXPECT_EQ(view->data().image.width(), static_cast<int>(std::ceil(size.width() - 0.001)));
    EXPECT_EQ(view->data().image.height(), static_cast<int>(std::ceil(size.height() - 0.001)));
  }

  AppFixture fixture;
  OddPagesController* c = nullptr;
};

TEST_P(OddPagesWindowTest, AFrameOnTheMarkIsDrawnOverItAtEveryTurn) {
  const int page = GetParam();
  c->setPageNumber(page);
  frameTheMark(page);
  for (int turn = 0; turn < 4; ++turn) {
    if (turn > 0) c->tggPageRotation->actions()[turn]->trigger();
    ASSERT_EQ(static_cast<int>(c->getProjectData()->getPageData(page)->getRotation()), turn);
    const geom::Rect mark = markBounds(page);
    const data::FrameData& frame = *c->getProjectData()->getPageData(page)->getFrames()[1];
    EXPECT_NEAR(frame.getX(), mark.left(), 0.01) << "turn " << turn;
    EXPECT_NEAR(frame.getY(), mark.top(), 0.01) << "turn " << turn;
    c->setZoomPercentage(zef::lang::Decimal(100, 0));
    expectFrameOnTheMark("100 %, turn " + std::to_string(turn));
    c->onZoomFitPage();
    expectFrameOnTheMark("Fit Page, turn " + std::to_string(turn));
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, OddPagesWindowTest, ::testing::Range(1, static_cast<int>(oddPages().size()) + 1),
                         [](const auto& info) { return std::string(oddPages()[info.param - 1].name); });

}  // namespace
}  // namespace folivex::uitest
