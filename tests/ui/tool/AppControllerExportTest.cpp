/*
 * Runs the controller's export against a fake engine whose behaviour each test supplies. The
 * fixture swaps the engine in and opens a 20-page project; a test then sets the behaviour, queues
 * the dialog answers and starts the export, which stays in a modal progress dialog while the
 * behaviour runs on a worker thread. The checks afterwards read the alerts shown, the URLs handed
 * to the desktop and what the engine recorded. The last two tests drive the options dialogs
 * instead, and register their driver first because the handler call blocks.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "service/crop/PdfCropException.h"
#include "service/crop/PdfCropService.h"
#include "tool/AppController.h"
#include "ui/UiTestSupport.h"
#include "ui/support/AppFixture.h"
#include "ui/support/LogCapture.h"
#include "ui/support/ModalDialogDriver.h"
#include "zef/TaskProgressDialog.h"
#include "zef/lang/concurrent/ExecutionControl.h"

namespace folivex::uitest {

namespace fs = std::filesystem;
using data::CropData;
using data::CropSettings;
using data::ProjectData;
using tool::AppController;
using tool::ReaderSettings;
using zef::AlertType;
using zef::ButtonType;
using zef::lang::concurrent::CancellationException;
using zef::lang::concurrent::ExecutionControl;

namespace {

// The engine as the export sees it: each call runs the test's behaviour on the worker thread and
// remembers what it was handed.
class FakeCropService : public service::crop::PdfCropService {
 public:
  using Behaviour = std::function<fs::path(const ProjectData& projectData, ExecutionControl& control)>;

  // Calling an empty std::function throws std::bad_function_call, so set this before an export
  // that should reach the engine. The tests that leave it unset expect no call.
  Behaviour behaviour;
  std::atomic<int> calls{0};
  // Kept to compare addresses. The record belongs to the job and may be gone once the export has
  // returned, so don't dereference it then.
  const ProjectData* projectSeen = nullptr;
  const std::vector<unsigned char>* bytesSeen = nullptr;
  // Copied by value because the test compares it after the export, when the pointer handed in may
  // no longer be valid.
  std::optional<CropSettings> screenSeen;

  fs::path cropPdf(const CropSettings* cropSettings, const ProjectData* projectData,
                   const std::vector<unsigned char>* pdfData, ExecutionControl* executionControl) override {
    // Counting and recording come before the behaviour, so a behaviour that throws still counts as
    // a call and one that runs long can read bytesSeen itself.
    ++calls;
    projectSeen = projectData;
    bytesSeen = pdfData;
    screenSeen = *cropSettings;
    return behaviour(*projectData, *executionControl);
  }
};

// A main window with an open project whose export runs on the fake engine.
class ExportController : public AppController {
 public:
  using AppController::AppController;

  FakeCropService& useFakeEngine() {
    auto engine = std::make_unique<FakeCropService>();
    // Taken before the move, which leaves engine empty. The controller owns the fake from then on,
    // so the reference is valid only while pdfCropService holds it.
    FakeCropService& fake = *engine;
    pdfCropService = std::move(engine);
    return fake;
  }
  void openFake(std::shared_ptr<ProjectData> project) {
    getAppData().setProjectData(std::move(project));
    // Four bytes, the size the wind-down test expects to read back late.
    pdfData = std::make_shared<const std::vector<unsigned char>>(std::vector<unsigned char>{'%', 'P', 'D', 'F'});
    // Set last, so that whatever reacts to the flag finds the project and its bytes in place.
    opened.set(true);
  }
  const std::shared_ptr<const std::vector<unsigned char>>& bytes() const { return pdfData; }
};

class ExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controller = &f.start<ExportController>();
    engine = &controller->useFakeEngine();
    out = f.home() / "out";
    fs::create_directories(out);
    project = ProjectData::builder().pagesCount(20).pdfFilePath((f.home() / "book.pdf").string()).build();
    // The folder exists but the file does not, so by default an export has nothing to replace and
    // asks no question.
    project->setCropData(CropData::builder().outputFilePath((out / "book-cropped.pdf").string()).build());
    controller->openFake(project);
  }

  // Runs the export with the given button; act runs once the progress dialog shows.
  void crop(ButtonType button, std::function<void(zef::TaskProgressDialog&)> act = {}) {
    if (act) {
      // Registered before cropProject, since that call does not return while the progress dialog
      // is up; registered afterwards, act would come too late to release or cancel the job.
      whenModal([act](QWidget* modal) {
        auto* progress = qobject_cast<zef::TaskProgressDialog*>(modal);
        ASSERT_NE(progress, nullptr) << "the progress dialog";
        act(*progress);
      });
    }
    controller->cropProject(*project, button);
  }

  // The engine writes file and returns it.
  void writes(const fs::path& file) {
    // The path is captured by value because the argument may be a temporary that is gone when the
    // worker runs the lambda.
    engine->behaviour = [file](const ProjectData&, ExecutionControl&) {
      // The temporary stream closes at the end of this statement, so the file is complete before
      // its path is returned.
      std::ofstream(file) << "%PDF-1.7";
      return file;
    };
  }

  std::vector<std::string> alertTexts() const { return f.dialogs->texts(); }

  AppFixture f;
  // Borrowed pointers: the controller comes from the fixture and the engine belongs to the
  // controller. Both are set anew for each test in SetUp.
  ExportController* controller = nullptr;
  FakeCropService* engine = nullptr;
  fs::path out;
  std::shared_ptr<ProjectData> project;
};

TEST_F(ExportTest, CropRunsTheJobOnItsOwnCopyUnderTheProgressDialogAndOpensNothing) {
  // Set on the user interface thread and polled on the worker, hence atomic. Holding the job until
  // then makes sure the dialog is still up when its title is read; a job that returned at once
  // could end before that.
  std::atomic<bool> release{false};
  engine->behaviour = [&](const ProjectData& projectData, ExecutionControl& control) {
    control.updateActivity("Cropping PDF pages...");
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return fs::path(*projectData.getCropData()->getOutputFilePath());
  };
  QString title;
  // FINISH only crops, while OK also opens the result, so the empty desktop list below depends on
  // this button.
  crop(ButtonType::FINISH, [&](zef::TaskProgressDialog& progress) {
    title = progress.windowTitle();
    release = true;
  });
  EXPECT_EQ(title, "Cropping PDF document");
  EXPECT_EQ(engine->calls, 1);
  EXPECT_NE(engine->projectSeen, project.get()) << "the job works on a copy";
  EXPECT_TRUE(f.dialogs->alerts.empty());
  EXPECT_TRUE(f.desktop->opened.empty());
  EXPECT_EQ(engine->bytesSeen, controller->bytes().get()) << "the bytes are shared, not copied";
  EXPECT_EQ(*engine->screenSeen, *f.app.getAppData().getAppConfig()->getReaderSettings()->getCropSettings());
}

TEST_F(ExportTest, CropAndOpenHandsTheDesktopAFileUrl) {
  writes(out / "book-cropped.pdf");
  // OK asks for the result to be opened, and the URL is built from the path the engine returned.
  crop(ButtonType::OK);
  ASSERT_EQ(f.desktop->opened.size(), 1u);
  EXPECT_EQ(f.desktop->opened[0], QUrl::fromLocalFile(QString::fromStdString((out / "book-cropped.pdf").string())));
  EXPECT_TRUE(f.desktop->opened[0].isLocalFile());
}

// A file name typed without a folder is written in the working folder; the viewer must be told
// where that is, as it cannot resolve "file:book-cropped.pdf".
TEST_F(ExportTest, CropAndOpenOfARelativePathHandsTheDesktopTheWholePath) {
  const fs::path previous = fs::current_path();
  fs::current_path(out);
  project->getCropData()->setOutputFilePath("book-cropped.pdf");
  writes("book-cropped.pdf");
  crop(ButtonType::OK);
  // The working folder belongs to the whole process. It is restored before ASSERT_EQ, which leaves
  // the test on failure and would strand later tests in this folder.
  fs::current_path(previous);
  ASSERT_EQ(f.desktop->opened.size(), 1u);
  EXPECT_EQ(f.desktop->opened[0], QUrl::fromLocalFile(QString::fromStdString((out / "book-cropped.pdf").string())))
      << f.desktop->opened[0].toString().toStdString();
}

struct FailureCase {
  // One row of the failure table: fail throws on the worker, shown is the whole alert text, and
  // logged tells whether "disk on fire" must turn up in the log.
  const char* label;
  std::function<void()> fail;
  const char* shown;
  bool logged;
};

// Found by GoogleTest through the argument's namespace; without it a failing case would be printed
// as raw bytes.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.label; }

class ExportFailureTest : public ExportTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ExportFailureTest, ShowsTheFailureAndOpensNothing) {
  engine->behaviour = [](const ProjectData&, ExecutionControl&) -> fs::path {
    GetParam().fail();
    // Only satisfies the return type, as each fail in the table throws.
    return {};
  };
  LogCapture log("ExportController");
  // Answers the error alert. The OK passed to crop is the button that would open the result, which
  // is why an empty desktop list means something here.
  f.dialogs->answers.push_back(ButtonType::OK);
  crop(ButtonType::OK);
  EXPECT_EQ(alertTexts(), std::vector<std::string>{GetParam().shown});
  ASSERT_EQ(f.dialogs->alerts.size(), 1u);
  EXPECT_EQ(f.dialogs->alerts[0].type, AlertType::ERROR);
  // Compares two booleans, so the third case needs the text in the log and the first two need it
  // absent.
  EXPECT_EQ(log.text().find("disk on fire") != std::string::npos, GetParam().logged) << log.text();
  EXPECT_TRUE(f.desktop->opened.empty());
}

// The labels become part of the test names, so they must be unique and free of spaces and
// punctuation. The second message holds an apostrophe and "{0}", which must reach the alert
// unchanged and not be treated as a pattern.
INSTANTIATE_TEST_SUITE_P(
    Failures, ExportFailureTest,
    ::testing::Values(
        FailureCase{"EngineMessageAsItIs",
                    [] {
                      throw service::crop::PdfCropException(
                          "Nothing to crop. All pages have been either excluded or skipped as empty!");
                    },
                    "Nothing to crop. All pages have been either excluded or skipped as empty!", false},
        FailureCase{"EngineMessageLookingLikeAPattern",
                    [] { throw service::crop::PdfCropException("Can't crop page {0}"); }, "Can't crop page {0}",
                    false},
        FailureCase{"OtherFailureLoggedAndShown", [] { throw std::runtime_error("disk on fire"); }, "\n\ndisk on fire",
                    true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ExportTest, CancelShowsNothingAndOpensNothing) {
  std::atomic<bool> sawCancel{false};
  engine->behaviour = [&](const ProjectData&, ExecutionControl& control) -> fs::path {
    while (!control.isCancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    sawCancel = true;
    throw CancellationException();
  };
  crop(ButtonType::OK, [](zef::TaskProgressDialog& progress) { progress.cancelButton()->click(); });
  // The dialog may return before the worker notices the cancel. Waiting also keeps sawCancel alive
  // until the worker has written it, since the lambda holds it by reference.
  EXPECT_TRUE(waitUntil([&] { return sawCancel.load(); }));
  EXPECT_TRUE(f.dialogs->alerts.empty());
  EXPECT_TRUE(f.desktop->opened.empty());
}

TEST_F(ExportTest, ACancelledJobWindsDownOnItsOwnCopiesAfterTheProjectIsGone) {
  // windDown holds the worker back until the project is gone, and done is stored after its last
  // reads. The plain variables below are therefore read only once done has been seen, which orders
  // the two threads without a lock.
  std::atomic<bool> windDown{false};
  std::atomic<bool> done{false};
  std::string titleSeenLate;
  std::size_t bytesSeenLate = 0;
  engine->behaviour = [&](const ProjectData& projectData, ExecutionControl& control) -> fs::path {
    while (!control.isCancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Still reading the record and the bytes after the dialog returned.
    while (!windDown) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    titleSeenLate = projectData.getCropData()->getTitle().value_or("none");
    bytesSeenLate = engine->bytesSeen->size();
    done = true;
    throw CancellationException();
  };
  crop(ButtonType::FINISH, [](zef::TaskProgressDialog& progress) { progress.cancelButton()->click(); });
  // The user edits the options in place and closes the project while the job winds down.
  project->getCropData()->setTitle("edited");
  f.dialogs->answers.push_back(ButtonType::NO);  // not saved
  controller->closeProject();
  // Drops the test's own reference, so that it cannot be what keeps the record alive for the job.
  project.reset();
  // The controller has let go of the bytes, so the four read later come from the job's own share.
  EXPECT_EQ(controller->bytes(), nullptr);
  windDown = true;
  ASSERT_TRUE(waitUntil([&] { return done.load(); }));
  EXPECT_EQ(titleSeenLate, "none");
  EXPECT_EQ(bytesSeenLate, 4u);
}

TEST_F(ExportTest, AnExistingFileIsReplacedOnlyAfterYes) {
  // Written by the test and not by an export, so the project has no claim on it and must ask.
  std::ofstream(out / "book-cropped.pdf") << "someone else's file";
  writes(out / "book-cropped.pdf");
  f.dialogs->answers.push_back(ButtonType::NO);
  crop(ButtonType::FINISH);
  ASSERT_EQ(f.dialogs->alerts.size(), 1u);
  EXPECT_EQ(f.dialogs->alerts[0].type, AlertType::CONFIRMATION);
  EXPECT_EQ(f.dialogs->alerts[0].buttons, (std::vector<ButtonType>{ButtonType::YES, ButtonType::NO}));
  EXPECT_EQ(f.dialogs->alerts[0].text,
            "The file '" + (out / "book-cropped.pdf").string() + "' already exists. Replace it?");
  EXPECT_EQ(engine->calls, 0) << "No keeps the file";

  f.dialogs->answers.push_back(ButtonType::YES);
  crop(ButtonType::FINISH);
  EXPECT_EQ(engine->calls, 1);
  // The alerts add up over the test: one from the export answered NO and one from the export
  // answered YES. The third export queues no answer because it must not ask.
  EXPECT_EQ(f.dialogs->alerts.size(), 2u);

  // The file this project wrote itself is replaced without a question.
  crop(ButtonType::FINISH);
  EXPECT_EQ(engine->calls, 2);
  EXPECT_EQ(f.dialogs->alerts.size(), 2u);
}

TEST_F(ExportTest, AnotherProjectAsksAgainBeforeReplacingTheSameFile) {
  writes(out / "book-cropped.pdf");
  crop(ButtonType::FINISH);
  EXPECT_TRUE(f.dialogs->alerts.empty()) << "a new file needs no question";
  // A foreign project naming the same output.
  project = ProjectData::builder().pagesCount(3).pdfFilePath((f.home() / "other.pdf").string()).build();
  project->setCropData(CropData::builder().outputFilePath((out / "book-cropped.pdf").string()).build());
  controller->openFake(project);
  f.dialogs->answers.push_back(ButtonType::NO);
  crop(ButtonType::FINISH);
  EXPECT_EQ(f.dialogs->alerts.size(), 1u);
  EXPECT_EQ(engine->calls, 1);
}

TEST_F(ExportTest, TheProjectsOwnFileIsRefused) {
  const fs::path projectFile = f.home() / "book.crp";
  std::ofstream(projectFile) << "<project/>";
  // The project file and the output path now name the same file. The refusal must come before the
  // engine runs, and the content is read back to show that nothing truncated it.
  f.app.getAppData().setProjectFile(projectFile);
  project->getCropData()->setOutputFilePath(projectFile.string());
  f.dialogs->answers.push_back(ButtonType::OK);
  crop(ButtonType::FINISH);
  EXPECT_EQ(alertTexts(), std::vector<std::string>{"The output file must not be the project file!"});
  EXPECT_EQ(engine->calls, 0);
  std::ifstream in(projectFile);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "<project/>");
}

TEST_F(ExportTest, TemporaryOutputNeedsNoQuestion) {
  // This file sits at the configured output path, yet a temporary output does not write there, so
  // its presence raises no question. The file opened is the one the engine returns.
  std::ofstream(out / "book-cropped.pdf") << "kept";
  project->getCropData()->setOutputTemporary(true);
  writes(out / "folivex_temp_1.pdf");
  crop(ButtonType::OK);
  EXPECT_TRUE(f.dialogs->alerts.empty());
  EXPECT_EQ(f.desktop->opened.size(), 1u);
}

TEST_F(ExportTest, CropDialogShowsTheProjectsOptionsAndTheConfiguredReaderAndCancelChangesNothing) {
  auto reader = std::make_shared<ReaderSettings>(
      ReaderSettings::ReaderType::XTEINK_3, "XTEINK 3",
      ReaderSettings::readerCropSettings(ReaderSettings::ReaderType::XTEINK_3)->clone());
  f.app.getAppData().getAppConfig()->setReaderSettings(reader);
  const auto options = project->getCropData();
  // options is the live object and before its value now. The checks below need both: the same
  // object still in the project, and equal content.
  const auto before = options->clone();
  QString readerLine;
  QString path;
  ModalDialogDriver::whenOpen([&](ModalDialogDriver& dialog) {
    readerLine = dialog.get<QLineEdit>("txtReaderInfo")->text();
    path = dialog.get<QLineEdit>("txtOutputFilePath")->text();
    // Changes a field before cancelling, so that a dialog writing straight into the project's
    // options would be caught.
    dialog.get<QComboBox>("cmbOutputFormat")->setCurrentIndex(1);
    dialog.click("btnCancel");
  });
  controller->onCrop();
  EXPECT_EQ(readerLine.toStdString(), "XTEINK 3, 2.04\" x 3.05\" : 0.02\", 259 DPI, \u27F2");
  EXPECT_EQ(path.toStdString(), (out / "book-cropped.pdf").string());
  EXPECT_EQ(project->getCropData(), options);
  EXPECT_EQ(*options, *before);
  EXPECT_EQ(engine->calls, 0);
}

TEST_F(ExportTest, ReaderSettingsOkReplacesTheConfigurationsReaderAndCancelKeepsIt) {
  const auto config = f.app.getAppData().getAppConfig();
  // Keeps the pointer, so the checks can tell a replaced settings object from one edited in place.
  const auto original = config->getReaderSettings();
  ModalDialogDriver::whenOpen([](ModalDialogDriver& dialog) {
    auto* type = dialog.get<QComboBox>("cmbReaderType");
    type->setCurrentIndex(type->findText("XTEINK 3"));
    dialog.click("btnCancel");
  });
  controller->onReaderSettings();
  EXPECT_EQ(config->getReaderSettings(), original);
  EXPECT_EQ(original->getReaderType(), ReaderSettings::ReaderType::KINDLE_PAPERWHITE_4_10);

  ModalDialogDriver::whenOpen([](ModalDialogDriver& dialog) {
    auto* type = dialog.get<QComboBox>("cmbReaderType");
    type->setCurrentIndex(type->findText("XTEINK 3"));
    dialog.click("btnOk");
  });
  controller->onReaderSettings();
  // OK must install a new object. The old one is still held here, and its crop settings must equal
  // the Kindle profile even after another type was chosen.
  ASSERT_NE(config->getReaderSettings(), original);
  EXPECT_EQ(config->getReaderSettings()->getReaderType(), ReaderSettings::ReaderType::XTEINK_3);
  EXPECT_EQ(config->getReaderSettings()->getCropSettings()->getDisplayDensity(), 259);
  EXPECT_EQ(*ReaderSettings::readerCropSettings(ReaderSettings::ReaderType::KINDLE_PAPERWHITE_4_10),
            *original->getCropSettings())
      << "the built-in profile is untouched";
}

}  // namespace
}  // namespace folivex::uitest
