// Automatic framing through the window's Auto-frame command and its dialog. The window's renderer
// is the fake one (white pages): the frames come from the engine's analysis of the PDF itself.
#include <QTest>
#include <gtest/gtest.h>

#include "support/PdfFixtureWriter.h"
#include "support/UiTestDocument.h"
#include "tool/AppController.h"
#include "tool/TickSlider.h"
#include "ui/support/AppFixture.h"
#include "ui/support/ModalDialogDriver.h"
#include "ui/support/NewProjectWindow.h"

namespace folivex::uitest {
namespace {

using data::ProjectData;
using test::UiTestDocument;

// Inherits the constructors so that the fixture can build it like the base class, and makes the
// undo menu item public for the tests.
class AutoFramedController : public tool::AppController {
 public:
  using AppController::AppController;
  using AppController::mniUndo;
};

class AutoFrameWindowTest : public ::testing::Test {
 protected:
  void open(const std::filesystem::path& pdf) {
    c = &startWithNewProject<AutoFramedController>(f, pdf);
    ASSERT_TRUE(c->isOpened());
  }
  // Asks the controller on each call, so a check after undo or redo sees the record then in use.
  const ProjectData& record() const { return *c->getProjectData(); }

  // Runs Auto-frame with the dialog's steps before its OK.
  void autoFrame(const std::function<void(ModalDialogDriver&)>& steps = {}) {
    // The steps are registered before onAutoFrame() opens the dialog. The flag catches a command
    // that never opened it, in which case neither the steps nor the OK would have run.
    bool shown = false;
    ModalDialogDriver::whenOpen([&](ModalDialogDriver& dialog) {
      shown = true;
      if (steps) steps(dialog);
      dialog.click("btnOk");
    });
    c->onAutoFrame();
    EXPECT_TRUE(shown);
  }

  AppFixture f;
  AutoFramedController* c = nullptr;
};

TEST_F(AutoFrameWindowTest, TwoColumnsGetFramesAroundEachColumn) {
  const auto pdf = f.home() / "Columns.pdf";
  UiTestDocument::writeTwoColumnPage(pdf);
  open(pdf);
  // A copy, since the record changes below and the undo is measured against this state.
  const auto before = record().clone();
  autoFrame();
  EXPECT_TRUE(f.dialogs->alerts.empty());

  // The bounds frame, then one frame per column in reading order (tall ones, so split).
  const auto& frames = record().getPageData(1)->getFrames();
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(*frames[0], *before->getPageData(1)->getFrames()[0]);
  const double textTop = UiTestDocument::MARGIN;
  // The first line takes one font size and each further line adds one leading, hence COLUMN_LINES
  // - 1 leadings.
  const double textBottom = UiTestDocument::MARGIN + UiTestDocument::COLUMN_FONT_SIZE +
                            (UiTestDocument::COLUMN_LINES - 1) * UiTestDocument::COLUMN_LEADING;
  for (int column = 0; column < 2; ++column) {
    // Index 0 is the bounds frame, so column 0 is at index 1 and column 1 at index 2.
    const auto& frame = *frames[column + 1];
    SCOPED_TRACE(frame.toString());
    const double left = UiTestDocument::columnLeft(column);
    EXPECT_NEAR(frame.getX(), left, 4);
    EXPECT_GT(frame.getWidth(), UiTestDocument::COLUMN_WIDTH / 2);
    // With the left edge checked above, this upper limit shows that a frame does not reach into
    // the neighbouring column.
    EXPECT_LE(frame.getX() + frame.getWidth(), left + UiTestDocument::COLUMN_WIDTH);
    EXPECT_NEAR(frame.getY(), textTop, UiTestDocument::COLUMN_LEADING);
    EXPECT_NEAR(frame.getY() + frame.getHeight(), textBottom, UiTestDocument::COLUMN_LEADING);
    EXPECT_EQ(frame.getSplit(), std::optional<bool>(true));
  }
  EXPECT_TRUE(c->mniUndo->isEnabled());
  // One undo must take back both new frames and the changed parameters, so the whole record is
  // compared.
  c->onUndo();
  EXPECT_EQ(record(), *before);
}

TEST_F(AutoFrameWindowTest, EmptyPageWarnsAndKeepsTheNewParameters) {
  const auto pdf = f.home() / "Empty.pdf";
  test::PdfFixtureWriter writer;
  // A page without content gives the analysis nothing to frame, which leads to the warning.
  writer.addPage({});
  writer.writeTo(pdf);
  open(pdf);
  const auto before = record().clone();
  // The answer to the warning is queued before the command runs, because the alert comes up inside
  // it.
  f.dialogs->answers.push_back(zef::ButtonType::OK);
  autoFrame([](ModalDialogDriver& dialog) {
    // End moves the slider to its last tick, 90 lines, a value that can be recognised in the
    // record later.
    QTest::keyClick(dialog.get<tool::TickSlider>("sldLinesPerPage"), Qt::Key_End);
  });
  ASSERT_EQ(f.dialogs->alerts.size(), 1u);
  EXPECT_EQ(f.dialogs->alerts[0].type, zef::AlertType::WARNING);
  EXPECT_EQ(f.dialogs->alerts[0].text,
            "No frames were created automatically. Please check the 'Auto-frame boundary' and try again.");
  const auto& layout = *record().getPageData(1);
  EXPECT_EQ(layout.getAutoFrameData()->getLinesPerPage(), 90);
  ASSERT_EQ(layout.getFrames().size(), before->getPageData(1)->getFrames().size());
  // Frames are compared by value through the pointers, because the copy holds objects of its own.
  for (std::size_t i = 0; i < layout.getFrames().size(); ++i) {
    EXPECT_EQ(*layout.getFrames()[i], *before->getPageData(1)->getFrames()[i]) << i;
  }
  // The parameters alone are one undo step.
  c->onUndo();
  EXPECT_EQ(record(), *before);
  // Redo brings the 90 lines back, so the next opening has a stored value to show.
  c->onRedo();

  // The dialog offers them the next time.
  bool shown = false;
  ModalDialogDriver::whenOpen([&](ModalDialogDriver& dialog) {
    shown = true;
    EXPECT_EQ(dialog.get<tool::TickSlider>("sldLinesPerPage")->tickValue(), 90);
    dialog.click("btnCancel");
  });
  // Taken after the redo: cancelling must leave exactly this state and raise no second alert.
  const auto kept = record().clone();
  c->onAutoFrame();
  EXPECT_TRUE(shown);
  EXPECT_EQ(record(), *kept);
  EXPECT_EQ(f.dialogs->alerts.size(), 1u);
}

}  // namespace
}  // namespace folivex::uitest
