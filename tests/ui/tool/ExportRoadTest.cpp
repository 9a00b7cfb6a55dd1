// The export road in the window with the real engine and the real renderer: the Crop command's
// Apply, its failures and its cancellation, and a whole session from a new project to the
// cropped PDF and the EPUB book, through Save, Close, Recent Projects, Exit and a second start.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "Utils.h"
#include "core/engine/EpubTestTools.h"
#include "data/CropData.h"
#include "data/FrameData.h"
#include "data/PageData.h"
#include "pdf/PdfDocument.h"
#include "pdf/PdfPage.h"
#include "support/FakeRenderer.h"
#include "support/PngReader.h"
#include "support/TestPaths.h"
#include "support/UiTestDocument.h"
#include "tool/App.h"
#include "tool/AppController.h"
#include "tool/PageView.h"
#include "ui/UiTestSupport.h"
#include "ui/support/AppFixture.h"
#include "ui/support/FrameDragging.h"
#include "ui/support/ModalDialogDriver.h"
#include "zef/TaskProgressDialog.h"
#include "zef/lang/concurrent/SingleThreadExecutor.h"

namespace folivex::uitest {

namespace {

namespace fs = std::filesystem;
using data::CropData;
using zef::AlertType;
using zef::ButtonType;

// The default reader's screen in points.
constexpr double kScreenWidth = 3.57f * 72.0f;
constexpr double kScreenHeight = 4.83f * 72.0f;

bool haveTool(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

class RoadController : public tool::AppController {
 public:
  using AppController::AppController;
  using AppController::mniRedo;
  using AppController::mniUndo;
  using AppController::mnuRecentProjects;
  using AppController::pageView;
  using AppController::tbvFrames;
  using AppController::txtExcludedPages;

  // Waits until the export worker has run everything queued before now: a cancelled export
  // winds down there after its dialog has gone.
  bool exportWorkerIdle() {
    auto done = std::make_shared<std::atomic<bool>>(false);
    taskExecutorService->execute([done] { *done = true; });
    return waitUntil([&] { return done->load(); }, 20000);
  }
};

// Runs action once the export's progress dialog is the modal window.
void whenProgress(std::function<void(zef::TaskProgressDialog&)> action, int attempts = 1000) {
  QTimer::singleShot(10, [action = std::move(action), attempts]() mutable {
    auto* progress = qobject_cast<zef::TaskProgressDialog*>(QApplication::activeModalWidget());
    if (progress != nullptr && progress->isVisible()) {
      action(*progress);
    } else if (attempts > 0) {
      whenProgress(std::move(action), attempts - 1);
    }
  });
}

std::vector<TocEntry> titlesAndPages(const std::vector<TocEntry>& entries) {
  std::vector<TocEntry> out;
  for (const TocEntry& e : entries) out.emplace_back(e.title(), e.pageNumber(), std::nullopt, titlesAndPages(e.nestedTocEntries()));
  return out;
}

TocEntry toc(const std::string& title, int page, std::vector<TocEntry> children = {}) {
  return TocEntry(title, page, std::nullopt, std::move(children));
}

// A window on the real renderer, with a temporary folder of its own (TMPDIR) so that what an
// export leaves behind can be seen.
class ExportRoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tmp = fixture.home().parent_path() / "tmp";
    fs::create_directories(tmp);
    tmpdir.emplace("TMPDIR", tmp.string());
    installRealRenderer();
    books = fixture.home() / "books";
    fs::create_directories(books);
    pdf = books / "Book.pdf";
    test::UiTestDocument::writeOutlinedPages(pdf, 12);
    output = books / "Book_cropped.pdf";
  }

  void TearDown() override { tmpdir.reset(); }

  virtual void installRealRenderer() { test::installRenderer(fixture.installation(), test::binaryDir() / "quillet"); }

  RoadController& start() { return *(controller = &fixture.start<RoadController>()); }

  void newProject() {
    fixture.fileChooser->answers.push_back(QString::fromStdString(pdf.string()));
    controller->onNewProject();
    ASSERT_TRUE(waitUntil([&] { return controller->isOpened(); }));
  }

  // The Crop command: options edits the open crop dialog and names the button to press;
  // duringProgress, when given, runs on the progress dialog.
  void crop(std::function<QString(ModalDialogDriver&)> options,
            std::function<void(zef::TaskProgressDialog&)> duringProgress = {}) {
    ModalDialogDriver::whenOpen([options = std::move(options), duringProgress](ModalDialogDriver& dialog) {
      const QString button = options(dialog);
      if (duringProgress) whenProgress(duringProgress);
      dialog.click(button);
    });
    controller->onCrop();
  }

  // Files in the temporary folder other than the page view's images.
  std::vector<std::string> exportLeftovers() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(tmp)) {
      const std::string name = entry.path().filename().string();
      const bool pageImage = name.rfind("folvx_", 0) == 0 && name.rfind("folvx_epub_", 0) != 0;
      if (!pageImage) names.push_back(name);
    }
    return names;
  }

  std::vector<std::string> booksFolder() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(books)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::vector<std::string> alertTexts() const { return fixture.dialogs->texts(); }

  AppFixture fixture;
  RoadController* controller = nullptr;
  fs::path tmp;
  fs::path books;
  fs::path pdf;
  fs::path output;
  std::optional<test::ScopedVariable> tmpdir;
};

TEST_F(ExportRoadTest, ApplyStoresTheOptionsAsOneUndoStepAndExportsNothing) {
  start();
  newProject();
  const CropData before = *controller->getProjectData()->getCropData();

  crop([](ModalDialogDriver&) { return QStringLiteral("btnApply"); });
  EXPECT_FALSE(controller->mniUndo->isEnabled()) << "unchanged options make no step";

  crop([](ModalDialogDriver& dialog) {
    dialog.get<QLineEdit>("txtTitle")->setText("Applied");
    dialog.get<QComboBox>("cmbFramesScaling")->setCurrentIndex(1);
    return QStringLiteral("btnApply");
  });
  const auto applied = controller->getProjectData()->getCropData();
  EXPECT_EQ(applied->getTitle(), "Applied");
  EXPECT_EQ(applied->getFramesScaling(), CropData::FramesScaling::FILL);
  EXPECT_TRUE(controller->exportWorkerIdle());
  EXPECT_EQ(booksFolder(), std::vector<std::string>{"Book.pdf"});
  EXPECT_EQ(exportLeftovers(), std::vector<std::string>{});
  EXPECT_TRUE(fixture.desktop->opened.empty());
  EXPECT_TRUE(fixture.dialogs->alerts.empty());

  ASSERT_TRUE(controller->mniUndo->isEnabled());
  controller->onUndo();
  EXPECT_EQ(*controller->getProjectData()->getCropData(), before);
  EXPECT_FALSE(controller->mniUndo->isEnabled()) << "exactly one step";
  controller->onRedo();
  EXPECT_EQ(controller->getProjectData()->getCropData()->getTitle(), "Applied");
}

struct RefusedCase {
  const char* name;
  std::function<void(data::ProjectData&)> setUp;
  bool skipEmptyFrames;
  const char* shown;
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class ExportRefusedTest : public ExportRoadTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(ExportRefusedTest, ShowsTheEnginesMessageAndKeepsTheOptions) {
  start();
  newProject();
  ASSERT_TRUE(controller->editProjectData(GetParam().setUp));
  const data::ProjectData prepared = *controller->getProjectData();

  fixture.dialogs->answers.push_back(ButtonType::OK);
  const bool skipEmptyFrames = GetParam().skipEmptyFrames;
  crop([skipEmptyFrames](ModalDialogDriver& dialog) {
    dialog.get<QLineEdit>("txtTitle")->setText("Kept");
    if (skipEmptyFrames) dialog.get<QCheckBox>("chbSkipEmptyFrames")->setChecked(true);
    return QStringLiteral("btnCropAndOpen");
  });
  EXPECT_EQ(alertTexts(), std::vector<std::string>{GetParam().shown});
  ASSERT_EQ(fixture.dialogs->alerts.size(), 1u);
  EXPECT_EQ(fixture.dialogs->alerts[0].type, AlertType::ERROR);
  EXPECT_EQ(controller->getProjectData()->getCropData()->getTitle(), "Kept");
  EXPECT_TRUE(controller->exportWorkerIdle());
  EXPECT_EQ(booksFolder(), std::vector<std::string>{"Book.pdf"});
  EXPECT_EQ(exportLeftovers(), std::vector<std::string>{});
  EXPECT_TRUE(fixture.desktop->opened.empty());

  controller->onUndo();
  EXPECT_EQ(*controller->getProjectData(), prepared) << "the options were one step";
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, ExportRefusedTest,
    ::testing::Values(
        RefusedCase{"AllPagesExcluded",
                    [](data::ProjectData& project) {
                      project.setExcludePages(std::make_shared<data::PagesRange>(data::PagesRange::valueOf("1-12", 12)));
                    },
                    false, "No pages to crop!"},
        RefusedCase{"EveryFrameEmptyAndSkipped",
                    [](data::ProjectData& project) {
                      // One frame in the left margin of every layout, where no text is.
                      for (int page = 1; page <= project.getPagesCount(); ++page) {
                        auto& frames = project.getPageData(page)->getFrames();
                        if (frames.size() == 2 && frames[1]->getWidth() == 40) continue;
                        frames.resize(1);
                        frames.push_back(std::make_shared<data::FrameData>(4, 100, 40, 40, false));
                      }
                    },
                    true, "Nothing to crop. All pages have been either excluded or skipped as empty!"},
        // Refused, not offered for replacing first.
        RefusedCase{"OutputIsTheSourcePdf",
                    [](data::ProjectData& project) {
                      auto options = project.getCropData()->clone();
                      options->setOutputFilePath(*project.getPdfFilePath());
                      project.setCropData(options);
                    },
                    false, "The output file must not be the project's PDF file!"}),
    [](const auto& info) { return std::string(info.param.name); });

// The renderer's final-PDF run waits at a gate, so that the export can be cancelled while its
// temporary cropped PDF exists.
class CancelledExportTest : public ExportRoadTest {
 protected:
  void installRealRenderer() override {
    gate = fixture.home().parent_path() / "gate";
    fs::create_directories(gate);
    const fs::path script = gate / "quillet";
    std::ofstream(script) << "#!/bin/sh\n"
                          << "if [ $# -ge 2 ]; then\n"
                          << "  : > '" << (gate / "started").string() << "'\n"
                          << "  while [ ! -e '" << (gate / "open").string() << "' ]; do sleep 0.02; done\n"
                          << "fi\n"
                          << "exec '" << (test::binaryDir() / "quillet").string() << "' \"$@\"\n";
    fs::permissions(script, fs::perms::owner_all);
    test::installRenderer(fixture.installation(), script);
  }
  void TearDown() override {
    std::ofstream(gate / "open").flush();
    ExportRoadTest::TearDown();
  }

  fs::path gate;
};

TEST_F(CancelledExportTest, OpensNothingAndLeavesNoFile) {
  start();
  newProject();
  std::vector<std::string> whileWaiting;
  crop([](ModalDialogDriver&) { return QStringLiteral("btnCropAndOpen"); },
       [&](zef::TaskProgressDialog& progress) {
         EXPECT_TRUE(waitUntil([&] { return fs::exists(gate / "started"); }, 20000));
         whileWaiting = exportLeftovers();
         progress.cancelButton()->click();
       });
  EXPECT_EQ(whileWaiting.size(), 1u) << "the temporary cropped PDF";
  EXPECT_TRUE(controller->exportWorkerIdle());
  EXPECT_EQ(exportLeftovers(), std::vector<std::string>{});
  EXPECT_EQ(booksFolder(), std::vector<std::string>{"Book.pdf"});
  EXPECT_TRUE(fixture.desktop->opened.empty());
  EXPECT_TRUE(fixture.dialogs->alerts.empty());
}

// The pages one export makes from the road's project, in output order: a whole frame, or the
// upper or lower part of a split one. Every crop frame measures 518.4 x 388.8 points.
enum class Part { WHOLE, UPPER, LOWER };
constexpr float kFrameWidth = 0.9f * 576;
constexpr float kFrameHeight = 0.45f * 864;

std::vector<std::pair<int, Part>> expectedParts() {
  using enum Part;
  // Pages 1-3 and 7 excluded. Odd pages: upper, lower and the added frame, split; even pages:
  // upper and lower; group "Tail" (10-12) started as a copy of that, with its even pages' upper
  // frame split.
  const std::vector<std::pair<int, std::vector<Part>>> pages = {
      {4, {WHOLE, WHOLE}},         {5, {WHOLE, WHOLE, UPPER, LOWER}}, {6, {WHOLE, WHOLE}},
      {8, {WHOLE, WHOLE}},         {9, {WHOLE, WHOLE, UPPER, LOWER}}, {10, {UPPER, LOWER, WHOLE}},
      {11, {WHOLE, WHOLE, UPPER, LOWER}}, {12, {UPPER, LOWER, WHOLE}}};
  std::vector<std::pair<int, Part>> parts;
  for (const auto& [page, kinds] : pages) {
    for (Part kind : kinds) parts.emplace_back(page, kind);
  }
  return parts;
}

void expectCroppedPdf(const fs::path& result, CropData::FramesScaling scaling) {
  SCOPED_TRACE(result.string());
  if (haveTool("qpdf")) {
    EXPECT_EQ(std::system(("qpdf --check '" + result.string() + "' >/dev/null 2>&1").c_str()), 0);
  } else {
    std::cout << "qpdf is not installed: the cropped PDF's structure check is skipped\n";
  }
  pdf::PdfDocument out = pdf::PdfDocument::open(result);
  const auto parts = expectedParts();
  ASSERT_EQ(out.pageCount(), static_cast<int>(parts.size()));
  const double scale = kScreenWidth / kFrameWidth;  // FIT: every frame is wider than the screen's shape
  for (std::size_t i = 0; i < parts.size(); ++i) {
    SCOPED_TRACE("output page " + std::to_string(i + 1) + " from page " + std::to_string(parts[i].first));
    const pdf::PdfRectangle box = out.page(static_cast<int>(i) + 1).cropBox();
    if (scaling == CropData::FramesScaling::FILL) {
      EXPECT_NEAR(box.width, kScreenWidth, 0.01);
      EXPECT_NEAR(box.height, kScreenHeight, 0.01);
      continue;
    }
    EXPECT_NEAR(box.width, kScreenWidth, 0.01);
    EXPECT_LT(box.height, kScreenHeight);
    switch (parts[i].second) {
      case Part::WHOLE:
        EXPECT_NEAR(box.height, kFrameHeight * scale, 0.01);
        break;
      case Part::UPPER: {
        // The two parts of a split frame share its height, less at most the 4 % band between.
        const double both = box.height + out.page(static_cast<int>(i) + 2).cropBox().height;
        EXPECT_LE(both, kFrameHeight * scale + 0.01);
        EXPECT_GE(both, 0.96 * kFrameHeight * scale - 0.01);
        EXPECT_GT(box.height, 0.25 * kFrameHeight * scale);
        break;
      }
      case Part::LOWER:
        EXPECT_GT(box.height, 0.25 * kFrameHeight * scale);
        break;
    }
  }
  // Section 1.1 and Notes lead to no output page; Chapter 1 goes where Section 1.2 went.
  const std::vector<TocEntry> expectedOutline = {
      toc("Part One", 1, {toc("Chapter 1", 1, {toc("Section 1.2", 1)}), toc("Chapter 2", 7)}),
      toc("Appendix", 22),
  };
  EXPECT_EQ(titlesAndPages(Utils::getTableOfContents(out)), expectedOutline);
}

TEST_F(ExportRoadTest, FromANewProjectToTheCroppedPdfAndTheBookAndBackAtTheNextStart) {
  start();
  newProject();

  // A frame added after the selected one, dragged to (30, 200) at 100 % and split.
  controller->tbvFrames->selectRow(1);
  controller->onAddFrame();
  ASSERT_EQ(controller->tbvFrames->rowCount(), 4);
  ASSERT_EQ(controller->tbvFrames->currentRow(), 3);
  dragFrame(controller->pageView, 3, QPointF(30, 200));
  controller->onSplitFrame();

  // Excluded pages typed into the side panel's field.
  QLineEdit* excluded = controller->txtExcludedPages;
  excluded->clear();
  QTest::keyClicks(excluded, "1-3,7");
  QTest::keyClick(excluded, Qt::Key_Return);
  ASSERT_TRUE(controller->getProjectData()->getExcludePages());
  EXPECT_EQ(controller->getProjectData()->getExcludePages()->toString(), "1-3,7");

  // A group of the last three pages, then its even pages' upper frame split.
  ModalDialogDriver::whenOpen([](ModalDialogDriver& dialog) {
    dialog.get<QLineEdit>("txtGroupName")->setText("Tail");
    dialog.get<QLineEdit>("txtPagesRange")->setText("10-12");
    dialog.click("btnOk");
  });
  fixture.dialogs->answers.push_back(ButtonType::YES);
  controller->onAddGroup();
  ASSERT_EQ(controller->getProjectData()->getGroups().size(), 2u);
  controller->setPageNumber(10);
  controller->tbvFrames->selectRow(1);
  controller->onSplitFrame();

  // Save, Close, and back through Recent Projects.
  const fs::path projectFile = books / "Book.crp";
  fixture.fileChooser->answers.push_back(QString::fromStdString(projectFile.string()));
  controller->onSaveProject();
  ASSERT_TRUE(fs::exists(projectFile));
  const data::ProjectData saved = *controller->getProjectData();
  controller->onCloseProject();
  ASSERT_FALSE(controller->isOpened());
  ASSERT_FALSE(controller->mnuRecentProjects->actions().isEmpty());
  QAction* recent = controller->mnuRecentProjects->actions().front();
  EXPECT_EQ(recent->text().toStdString(), projectFile.string());
  recent->trigger();
  ASSERT_TRUE(waitUntil([&] { return controller->isOpened(); }));
  EXPECT_EQ(*controller->getProjectData(), saved);
  const auto& front = controller->getProjectData()->getPageData(5)->getFrames();
  ASSERT_EQ(front.size(), 4u);
  EXPECT_FLOAT_EQ(front[3]->getX(), 30);
  EXPECT_FLOAT_EQ(front[3]->getY(), 200);
  EXPECT_EQ(front[3]->getSplit(), true);
  EXPECT_EQ(controller->getProjectData()->getPageData(12)->getFrames()[1]->getSplit(), true);

  // To PDF: fit, opened on the desktop; then fill over the file it wrote.
  crop([](ModalDialogDriver&) { return QStringLiteral("btnCropAndOpen"); });
  ASSERT_EQ(fixture.desktop->opened.size(), 1u);
  EXPECT_EQ(fixture.desktop->opened[0], QUrl::fromLocalFile(QString::fromStdString(output.string())));
  expectCroppedPdf(output, CropData::FramesScaling::FIT);
  crop([](ModalDialogDriver& dialog) {
    dialog.get<QComboBox>("cmbFramesScaling")->setCurrentIndex(1);
    return QStringLiteral("btnCrop");
  });
  expectCroppedPdf(output, CropData::FramesScaling::FILL);

  // To EPUB in black and white.
  crop([](ModalDialogDriver& dialog) {
    dialog.get<QComboBox>("cmbOutputFormat")->setCurrentIndex(1);
    dialog.get<QComboBox>("cmbImageType")->setCurrentIndex(2);
    return QStringLiteral("btnCrop");
  });
  EXPECT_EQ(alertTexts(), std::vector<std::string>{"Create group 'Tail' with 3 page(s) been assigned?"})
      << "no export failed";
  const fs::path book = books / "Book_cropped.epub";
  ASSERT_TRUE(fs::exists(book));
  EXPECT_EQ(controller->getProjectData()->getCropData()->getImageType(), CropData::ImageType::BLACK_AND_WHITE);
  int images = 0;
  for (const auto& [name, bytes] : test::readZipEntries(book)) {
    if (name.rfind("OEBPS/images/", 0) != 0) continue;
    if (images++ > 0) continue;
    const fs::path first = tmp / "first-page.png";
    std::ofstream(first, std::ios::binary) << bytes;
    const test::PngPicture png = test::readPng(first);
    fs::remove(first);
    EXPECT_EQ(png.bitDepth, 1);
    EXPECT_EQ(png.channels, 1);
    EXPECT_NEAR(png.width, kScreenWidth * 300 / 72, 1.5);
    EXPECT_NEAR(png.height, kScreenHeight * 300 / 72, 1.5);
  }
  EXPECT_EQ(images, 24);
  if (test::epubcheckAvailable()) {
    std::string report;
    EXPECT_EQ(test::runEpubcheck(book, report), 0) << report;
  } else {
    std::cout << "epubcheck is not installed: the book's check is skipped\n";
  }
  EXPECT_TRUE(controller->exportWorkerIdle());
  EXPECT_EQ(exportLeftovers(), std::vector<std::string>{});

  // Exit (the new export options are not saved), then a second start on the same home.
  fixture.dialogs->answers.push_back(ButtonType::NO);
  controller->onExit();
  ASSERT_FALSE(fixture.window.isVisible());
  EXPECT_EQ(alertTexts().back(), "Save project changes?");
  fixture.app.stop();
  tool::App second;
  QMainWindow secondWindow;
  second.init();
  second.start(&secondWindow);
  auto* menu = secondWindow.findChild<QMenu*>("mnuRecentProjects");
  ASSERT_NE(menu, nullptr);
  ASSERT_FALSE(menu->actions().isEmpty());
  EXPECT_EQ(menu->actions().front()->text().toStdString(), projectFile.string());
  secondWindow.hide();
}

}  // namespace

}  // namespace folivex::uitest
