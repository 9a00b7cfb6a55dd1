// The window under quick and overlapping user actions: page turns faster than the prefetch
// worker, zoom changes and resizes between them, undo and redo in bursts, closing and opening
// while prefetches are queued, pages that fail to render among good ones.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTableWidget>
#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/FakeRenderer.h"
#include "support/PdfFixtureWriter.h"
#include "support/TestPaths.h"
#include "support/UiTestDocument.h"
#include "tool/AppController.h"
#include "tool/PageView.h"
#include "tool/logic/PageImageProvider.h"
#include "ui/UiTestSupport.h"
#include "ui/support/AppFixture.h"
#include "ui/support/FrameDragging.h"
#include "ui/support/ModalDialogDriver.h"
#include "zef/TaskProgressDialog.h"

namespace folivex::uitest {

namespace {

namespace fs = std::filesystem;
using zef::ButtonType;

// Makes members of the controller public that the tests read directly, among them the image
// provider, whose idle state tells when the image files can be counted.
class RapidController : public tool::AppController {
 public:
  using AppController::AppController;
  using AppController::mniRedo;
  using AppController::mniUndo;
  using AppController::pageImageProvider;
  using AppController::pageView;
  using AppController::scpPageView;
  using AppController::tbvFrames;
  using AppController::txtPageNumber;
};

// Changes the environment of the whole test process, so what a test sets has to be removed again
// in TearDown().
void setVariable(const char* name, const std::string& value) { qputenv(name, QByteArray::fromStdString(value)); }

// Gives each test its own temporary folder, so that the page images on disk can be counted.
// SetUp() does not start the controller; a test calls start() once its environment variables are
// in place.
class RapidActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tmp = fixture.home().parent_path() / "tmp";
    fs::create_directories(tmp);
    // Set before the controller starts, and after the folder it points to has been created.
    tmpdir.emplace("TMPDIR", tmp.string());
    test::installFakeRenderer(fixture.installation());
    books = fixture.home() / "books";
    fs::create_directories(books);
  }

  // Runs also after a failed test, so the render failures set for one test do not carry over to
  // the next.
  void TearDown() override {
    qunsetenv("FOLIVEX_FAKE_RENDER_FAIL");
    qunsetenv("FOLIVEX_FAKE_RENDER_EMPTY");
    tmpdir.reset();
  }

  fs::path book(const std::string& name, int pages) {
    const fs::path pdf = books / name;
    test::UiTestDocument::writeTextPages(pdf, pages);
    return pdf;
  }

  // Keeps the pointer for the helpers below, which need start() to have been called first.
  RapidController& start() { return *(controller = &fixture.start<RapidController>()); }

  void newProject(const fs::path& pdf) {
    fixture.fileChooser->answers.push_back(QString::fromStdString(pdf.string()));
    controller->onNewProject();
    // The wait ends at once if this same PDF is already open, so callers switch to another book or
    // close the project before they open it again.
    ASSERT_TRUE(waitUntil([&] {
      return controller->isOpened() && controller->getProjectData()->getPdfFilePath() == pdf.string();
    }));
  }

  // Counts the files whose names begin with folvx_ directly in the temporary folder. While the
  // worker is busy the number can still change, so tests wait for workerIdle() before checking an
  // upper limit.
  int pageImageFiles() const {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(tmp)) {
      if (entry.path().filename().string().rfind("folvx_", 0) == 0) ++count;
    }
    return count;
  }

  // Returns false if the worker is still busy after 30 seconds, so the callers wrap it in
  // EXPECT_TRUE.
  bool workerIdle() { return controller->pageImageProvider->waitUntilIdle(std::chrono::seconds(30)); }

  // The page shown is the one asked for, and the overlay is that page's.
  void expectShowing(int page) {
    EXPECT_EQ(controller->getPageNumber(), page);
    EXPECT_EQ(controller->txtPageNumber->text(), QString::number(page));
    // An image must be there even for a page that failed to render. The overlay is compared with
    // the table by its number of frames, not by their values.
    const tool::PageViewData& data = controller->pageView->data();
    EXPECT_FALSE(data.image.isNull());
    EXPECT_EQ(static_cast<int>(data.frames.size()), controller->tbvFrames->rowCount());
  }

  std::vector<std::string> alertTexts() const { return fixture.dialogs->texts(); }

  AppFixture fixture;
  RapidController* controller = nullptr;
  fs::path tmp;
  fs::path books;
  std::optional<test::ScopedVariable> tmpdir;
};

TEST_F(RapidActionsTest, HundredsOfTurnsShowTheLastPageAskedForAndCloseDeletesEveryImage) {
  start();
  newProject(book("Long.pdf", 120));
  // From page 1, 119 turns reach page 120; the other 181 must stay there.
  for (int i = 0; i < 300; ++i) controller->onNextPage();
  expectShowing(120);
  // 120 - 50 = 70, with no events processed between the turns.
  for (int i = 0; i < 50; ++i) controller->onPreviousPage();
  expectShowing(70);
  controller->onFirstPage();
  controller->onLastPage();
  controller->onFirstPage();
  expectShowing(1);
  for (int i = 0; i < 200; ++i) {
    controller->onNextPage();
    // Runs the event loop at every seventh turn, so that finished work arrives in the middle of
    // the burst and not just at its end.
    if (i % 7 == 0) QCoreApplication::processEvents();
  }
  expectShowing(120);
  EXPECT_TRUE(workerIdle());
  // At most one image file for each of the 120 pages, however often they were passed.
  EXPECT_LE(pageImageFiles(), 120);
  EXPECT_TRUE(alertTexts().empty());
  controller->closeProject();
  // Checked straight after the close, without waiting: closeProject() itself has to delete the
  // images.
  EXPECT_EQ(pageImageFiles(), 0);
  EXPECT_TRUE(fixture.closeAndStop());
}

TEST_F(RapidActionsTest, PagesThatFailAmongGoodOnesShowOneDialogEachDuringFastTurns) {
  setVariable("FOLIVEX_FAKE_RENDER_FAIL", "3,9");
  setVariable("FOLIVEX_FAKE_RENDER_EMPTY", "6");
  start();
  newProject(book("Failing.pdf", 12));
  // One answer for each of the pages 3, 6 and 9. The alert count checked at the end shows that no
  // fourth dialog came up.
  for (int i = 0; i < 3; ++i) fixture.dialogs->answers.push_back(ButtonType::OK);
  for (int round = 0; round < 5; ++round) {
    // Fifteen turns are more than the eleven between the first and last page, so each round passes
    // every page in both directions.
    for (int i = 0; i < 15; ++i) controller->onNextPage();
    QCoreApplication::processEvents();
    for (int i = 0; i < 15; ++i) controller->onPreviousPage();
    QCoreApplication::processEvents();
  }
  EXPECT_TRUE(waitUntil([&] { return fixture.dialogs->alerts.size() >= 3; }));
  std::vector<std::string> texts = alertTexts();
  // The failures may be reported in a different order from run to run, so the texts are sorted
  // before they are compared.
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"Failed to render page 3 (0°) image!", "Failed to render page 6 (0°) image!",
                                             "Failed to render page 9 (0°) image!"}));
  // Going back to the failed pages must show them without another dialog.
  for (int page : {3, 6, 9, 10}) {
    controller->setPageNumber(page);
    expectShowing(page);
  }
  EXPECT_TRUE(workerIdle());
  // Twelve pages less the three that fail leave at most nine images.
  EXPECT_LE(pageImageFiles(), 9);
  controller->closeProject();
  EXPECT_EQ(pageImageFiles(), 0);
  EXPECT_EQ(fixture.dialogs->alerts.size(), 3u);
}

TEST_F(RapidActionsTest, ClosingAndOpeningWhilePrefetchesAreQueuedLeaveNoImageBehind) {
  start();
  const fs::path first = book("First.pdf", 80);
  const fs::path second = book("Second.pdf", 30);
  newProject(first);
  for (int i = 0; i < 60; ++i) controller->onNextPage();
  // The 60 turns ran without events between them, so work for the first book may still be queued
  // when the project closes.
  controller->closeProject();
  EXPECT_EQ(pageImageFiles(), 0);
  newProject(second);
  for (int i = 0; i < 60; ++i) controller->onNextPage();
  // Opened without closing the second project, which it has to replace.
  newProject(first);
  expectShowing(1);
  for (int i = 0; i < 10; ++i) controller->onNextPage();
  expectShowing(11);
  // New Project on the same PDF twice in a row: the second replaces the first.
  fixture.fileChooser->answers.push_back(QString::fromStdString(second.string()));
  // Two answers, one for each of the two calls below.
  fixture.fileChooser->answers.push_back(QString::fromStdString(second.string()));
  controller->onNewProject();
  controller->onNewProject();
  ASSERT_TRUE(waitUntil([&] { return controller->getProjectData()->getPdfFilePath() == second.string(); }));
  // The wait above can end with the first of the two opens. These rounds of events give the second
  // one time to replace it.
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  expectShowing(1);
  EXPECT_TRUE(workerIdle());
  // At most the page shown and the next one, so nothing is left over from the earlier projects or
  // from the replaced open.
  EXPECT_LE(pageImageFiles(), 2);
  EXPECT_TRUE(alertTexts().empty());
  EXPECT_TRUE(fixture.closeAndStop());
  EXPECT_EQ(pageImageFiles(), 0);
}

TEST_F(RapidActionsTest, ZoomChangesAndResizesBetweenTurns) {
  start();
  newProject(book("Zoom.pdf", 20));
  for (int i = 0; i < 40; ++i) {
    controller->onNextPage();
    if (i % 2) {
      controller->onZoomIn();
    } else {
      controller->onZoomOut();
    }
    // When i % 5 is 4 no fit is chosen, and the zoom step above stays in force.
    switch (i % 5) {
      case 0: controller->onZoomFitWidth(); break;
      case 1: controller->onZoomFitPage(); break;
      case 2: controller->onZoomFitHeight(); break;
      case 3: controller->onZoomActual(); break;
      default: break;
    }
    // The width repeats after 9 steps and the height after 7, so no size occurs twice in the 40
    // rounds.
    fixture.window.resize(700 + (i % 9) * 40, 500 + (i % 7) * 30);
    if (i % 3 == 0) QCoreApplication::processEvents();
  }
  // Thirty steps are more than the range needs, so the zoom has to stop at its limits of 1000 and
  // 10 percent.
  for (int i = 0; i < 30; ++i) controller->onZoomIn();
  EXPECT_EQ(controller->getProjectSettings()->getZoomPercentage()->toString(), "1000");
  for (int i = 0; i < 30; ++i) controller->onZoomOut();
  EXPECT_EQ(controller->getProjectSettings()->getZoomPercentage()->toString(), "10");
  controller->onZoomFitPage();
  for (int i = 0; i < 20; ++i) {
    fixture.window.resize(600 + i * 20, 400 + i * 10);
    QCoreApplication::processEvents();
  }
  // Fit Page on a portrait page: the canvas is as high as the view less its borders.
  EXPECT_TRUE(waitUntil([&] {
    return controller->pageView->data().canvasSize.height() == controller->scpPageView->height() - 36;
  }));
  expectShowing(20);
  EXPECT_TRUE(alertTexts().empty());
  EXPECT_TRUE(fixture.closeAndStop());
}

TEST_F(RapidActionsTest, UndoAndRedoInBurstsDuringAndAfterDrags) {
  start();
  newProject(book("Drag.pdf", 6));
  QTableWidget* frames = controller->tbvFrames;
  for (int i = 0; i < 12; ++i) dragFrame(controller->pageView, 1, QPointF(3, 5));
  const QString dragged = frames->item(1, 1)->text();
  // More undos than there are steps; the surplus ones must do nothing.
  for (int i = 0; i < 30; ++i) controller->onUndo();
  EXPECT_FALSE(controller->mniUndo->isEnabled());
  // Twelve drags: the ring reaches back nine of them.
  EXPECT_NE(frames->item(1, 1)->text(), "0.40");
  for (int i = 0; i < 30; ++i) controller->onRedo();
  EXPECT_FALSE(controller->mniRedo->isEnabled());
  EXPECT_EQ(frames->item(1, 1)->text(), dragged);

  // Undo and a resize while the button is held drop the drag: the release stores nothing.
  tool::PageView* view = controller->pageView;
  // The point is taken once and used for the whole gesture, although the undos below move the
  // frame away from it.
  const QPointF from = frameMiddle(view, 1);
  auto send = [view](QEvent::Type type, QPointF pos, Qt::MouseButtons held) { sendMouse(view, type, pos, held); };
  send(QEvent::MouseMove, from, Qt::NoButton);
  send(QEvent::MouseButtonPress, from, Qt::LeftButton);
  send(QEvent::MouseMove, from + QPointF(20, 20), Qt::LeftButton);
  // Two undos in the middle of the drag leave exactly two steps to redo.
  controller->onUndo();
  controller->onUndo();
  const QString undone = frames->item(1, 1)->text();
  fixture.window.resize(fixture.window.width() + 50, fixture.window.height() + 50);
  QCoreApplication::processEvents();
  // The gesture goes on as if nothing had happened. Had the release stored a frame, the text would
  // differ from undone.
  send(QEvent::MouseMove, from + QPointF(40, 40), Qt::LeftButton);
  send(QEvent::MouseButtonRelease, from + QPointF(40, 40), Qt::NoButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(frames->item(1, 1)->text(), undone);
  EXPECT_TRUE(controller->mniRedo->isEnabled());
  // Both undone steps are still there and lead back to the last dragged position, so the dropped
  // drag did not cut off the redo history.
  controller->onRedo();
  controller->onRedo();
  EXPECT_FALSE(controller->mniRedo->isEnabled());
  EXPECT_EQ(frames->item(1, 1)->text(), dragged);
  EXPECT_TRUE(alertTexts().empty());
  fixture.dialogs->answers.push_back(ButtonType::NO);
  EXPECT_TRUE(fixture.closeAndStop());
}

TEST_F(RapidActionsTest, PageNumbersTypedInQuickSuccession) {
  start();
  newProject(book("Typed.pdf", 40));
  // Each entry depends on the page before it: "abc" and the empty text keep the current page,
  // while numbers out of range go to the nearest end, so 0 and -3 give 1 and 999 gives 40.
  const std::vector<std::pair<QString, int>> typed{{"5", 5}, {"17", 17}, {"abc", 17}, {"0", 1}, {"999", 40},
                                                    {"39", 39}, {"2", 2}, {"-3", 1}, {"40", 40}, {"", 40}};
  for (int round = 0; round < 10; ++round) {
    for (const auto& [text, page] : typed) {
      controller->txtPageNumber->setText(text);
      // setText() does not commit the number; losing the focus does. sendEvent() delivers the
      // event before it returns, so the result can be checked at once.
      QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
      QApplication::sendEvent(controller->txtPageNumber, &out);
      EXPECT_EQ(controller->getPageNumber(), page) << text.toStdString();
      EXPECT_EQ(controller->txtPageNumber->text(), QString::number(page)) << text.toStdString();
    }
  }
  EXPECT_TRUE(alertTexts().empty());
  EXPECT_TRUE(fixture.closeAndStop());
}

// Message boxes that run an event loop of their own, as the real ones do, and run action in it.
class NestedLoopDialogs : public zef::DialogService {
 public:
  // Runs once, inside the first alert that is not a confirmation.
  std::function<void()> action;
  std::vector<std::string> texts;

  std::optional<ButtonType> showAlert(zef::AlertType type, const std::vector<ButtonType>& buttons,
                                      const std::string& text) override {
    texts.push_back(text);
    // Confirmations are answered at once with No and do not use up the action.
    if (type == zef::AlertType::CONFIRMATION) return ButtonType::NO;
    QEventLoop loop;
    QTimer::singleShot(20, &loop, [this, &loop] {
      // The exchange empties action before the call, so an alert raised by the action itself does
      // not run it a second time.
      if (action) std::exchange(action, nullptr)();
      QTimer::singleShot(20, &loop, &QEventLoop::quit);
    });
    loop.exec();
    // Answers with the first button offered, or with nothing when there is none.
    return buttons.empty() ? std::nullopt : std::optional<ButtonType>(buttons.front());
  }
};

TEST_F(RapidActionsTest, WindowClosedDuringARenderFailureDialog) {
  setVariable("FOLIVEX_FAKE_RENDER_FAIL", "2");
  start();
  newProject(book("FailClose.pdf", 5));
  auto service = std::make_unique<NestedLoopDialogs>();
  NestedLoopDialogs* dialogs = service.get();
  // install() hands back the scripted service, which is kept here and put back at the end of the
  // test.
  std::unique_ptr<zef::DialogService> scripted = zef::DialogService::install(std::move(service));
  // Runs while the failure dialog is still open: a resize, two page turns and the close of the
  // window reach a controller whose own call has not yet returned.
  dialogs->action = [this] {
    fixture.window.resize(fixture.window.width() + 30, fixture.window.height());
    controller->onNextPage();
    controller->onPreviousPage();
    fixture.window.close();
  };
  controller->onNextPage();
  EXPECT_TRUE(waitUntil([&] { return !fixture.window.isVisible(); }));
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  // Leaving page 2 and closing the window while its dialog is up must not report the same failure
  // again.
  EXPECT_EQ(dialogs->texts, std::vector<std::string>{"Failed to render page 2 (0°) image!"});
  EXPECT_EQ(pageImageFiles(), 0);
  fixture.app.stop();
  // Replaces the nested-loop service, so dialogs must not be used after this line.
  zef::DialogService::install(std::move(scripted));
}

// Page slowPage draws a form that draws a form ... ten times at each of depth levels: slow to
// render; the other pages hold one square.
void writeSlowBook(const fs::path& file, int pages, int slowPage, int depth) {
  // The cost grows tenfold with each level while the file gains one form. At depth 4 the slow page
  // draws the leaf 10,000 times, which makes 200,000 rectangles.
  test::PdfFixtureWriter writer;
  std::string leaf = "0.5 g\n";
  for (int i = 0; i < 20; ++i) leaf += test::PdfFixtureWriter::rectangle(i * 5, i * 7, 300, 200, "f") + "\n";
  int form = writer.addForm({0, 0, 576, 864}, leaf);
  for (int level = 0; level < depth; ++level) {
    std::string content;
    // Each drawing is shifted by one more point, and q and Q keep the shifts from adding up.
    for (int i = 0; i < 10; ++i) content += "q 1 0 0 1 " + std::to_string(i) + " " + std::to_string(i) + " cm /F Do Q\n";
    // Wraps the form of the level before under the same name /F, so form always holds the
    // outermost one.
    form = writer.addForm({0, 0, 576, 864}, content, "/XObject << /F " + test::PdfFixtureWriter::ref(form) + " >>");
  }
  for (int page = 1; page <= pages; ++page) {
    test::PdfFixtureWriter::Page layout{};
    layout.mediaBox = test::FixtureBox{0, 0, 576, 864};
    if (page == slowPage) {
      layout.content = "/F Do";
      layout.resources = "/XObject << /F " + test::PdfFixtureWriter::ref(form) + " >>";
    } else {
      layout.content = test::PdfFixtureWriter::rectangle(72, 72, 100, 100, "f");
    }
    writer.addPage(layout);
  }
  writer.writeTo(file);
}

// Looks for the progress dialog every millisecond and clicks its cancel button. It has to be
// called before the dialog opens, since a modal dialog keeps the caller from going on. After 2000
// retries it gives up silently.
void cancelProgressWhenShown(int attempts = 2000) {
  QTimer::singleShot(1, [attempts] {
    auto* progress = qobject_cast<zef::TaskProgressDialog*>(QApplication::activeModalWidget());
    if (progress != nullptr && progress->isVisible()) {
      progress->findChild<QAbstractButton*>("cancel")->click();
    } else if (attempts > 0) {
      cancelProgressWhenShown(attempts - 1);
    }
  });
}

class RealRendererRapidActionsTest : public RapidActionsTest {
 protected:
  void SetUp() override {
    RapidActionsTest::SetUp();
    // Comes after the base SetUp(), which has installed the fake renderer in the same place.
    test::installRenderer(fixture.installation(), test::binaryDir() / "quillet");
  }
};

TEST_F(RealRendererRapidActionsTest, ClosingAndOpeningWhileASlowPageIsPrefetched) {
  start();
  const fs::path slow = books / "Slow.pdf";
  writeSlowBook(slow, 6, 2, 4);
  const fs::path other = book("Other.pdf", 8);
  for (int round = 0; round < 3; ++round) {
    newProject(slow);  // showing page 1 prefetches page 2
    newProject(other);
    for (int i = 0; i < 20; ++i) controller->onNextPage();
    expectShowing(8);
    // Opens the slow book again and closes it right away, when the work on page 2 may have just
    // begun. No image may remain even then.
    newProject(slow);
    controller->closeProject();
    EXPECT_EQ(pageImageFiles(), 0);
  }
  EXPECT_TRUE(alertTexts().empty());
  newProject(slow);
  EXPECT_TRUE(fixture.closeAndStop());
  EXPECT_EQ(pageImageFiles(), 0);
}

TEST_F(RealRendererRapidActionsTest, ExportRightAfterOpeningCancelledAtOnce) {
  start();
  const fs::path pdf = book("Export.pdf", 40);
  const std::vector<std::string> formats{"PDF", "EPUB", "PDF", "EPUB"};
  for (std::size_t round = 0; round < formats.size(); ++round) {
    if (round > 0) {
      // Needed from the second round on. That makes three questions over the four rounds, the
      // number expected below; the last project is closed after that check.
      fixture.dialogs->answers.push_back(ButtonType::NO);  // the changed options are not saved
      controller->closeProject();
    }
    newProject(pdf);
    const fs::path output = books / ("round" + std::to_string(round) + (formats[round] == "PDF" ? ".pdf" : ".epub"));
    // Registered before onCrop(), which opens the dialog that this handler fills in.
    ModalDialogDriver::whenOpen([&](ModalDialogDriver& dialog) {
      auto* format = dialog.get<QComboBox>("cmbOutputFormat");
      format->setCurrentText(QString::fromStdString(formats[round]));
      EXPECT_EQ(format->currentText().toStdString(), formats[round]);
      dialog.get<QLineEdit>("txtOutputFilePath")->setText(QString::fromStdString(output.string()));
      // Started before the click on btnCrop, because the click leads into the export whose
      // progress dialog is to be cancelled.
      cancelProgressWhenShown();
      dialog.click(QStringLiteral("btnCrop"));
    });
    controller->onCrop();
    for (int i = 0; i < 5; ++i) controller->onNextPage();
    // Five turns from page 1 give page 6: the window has to work normally after the cancelled
    // export.
    expectShowing(6);
  }
  EXPECT_EQ(alertTexts(), std::vector<std::string>(3, "Save project changes?"));
  fixture.dialogs->answers.push_back(ButtonType::NO);
  EXPECT_TRUE(fixture.closeAndStop());
  EXPECT_EQ(pageImageFiles(), 0);
}

}  // namespace

}  // namespace folivex::uitest
