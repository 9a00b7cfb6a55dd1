// The project lifecycle in the window: new, save, close, reopen, the unsaved-changes question,
// undo and redo, and the failures that must leave the open project as it was.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <filesystem>
#include <fstream>

#include "Utils.h"
#include "data/FrameData.h"
#include "data/GroupData.h"
#include "data/Gzip.h"
#include "data/XStream.h"
#include "data/PageData.h"
#include "support/FakeRenderer.h"
#include "support/PdfFixtureWriter.h"
#include "tool/AppController.h"
#include "ui/UiTestSupport.h"
#include "ui/support/AppFixture.h"

namespace folivex::uitest {

namespace {

namespace fs = std::filesystem;
using zef::ButtonType;

// Pages of 576 x 864 points with a few lines of text each.
void writeBook(const fs::path& file, int pages) {
  // The five baselines run from 780 down to 700 points in steps of 20, which keeps the text inside
  // the 864-point page.
  test::PdfFixtureWriter writer;
  const int font = writer.addStandardFont("Helvetica");
  for (int page = 1; page <= pages; ++page) {
    std::string content;
    for (int line = 0; line < 5; ++line) {
      content += test::PdfFixtureWriter::text("F1", 12, 72, 780 - 20 * line, "Page " + std::to_string(page) + " line");
      content += "\n";
    }
    // The resource name /F1 has to match the "F1" given to text() above, or the content would name
    // a font the page does not have.
    writer.addPage({.mediaBox = test::FixtureBox{0, 0, 576, 864},
                    .content = content,
                    .resources = "/Font << /F1 " + test::PdfFixtureWriter::ref(font) + " >>"});
  }
  writer.writeTo(file);
}

// Exposes the state the Parts' tests look at.
class InspectedController : public tool::AppController {
 public:
  using AppController::AppController;
  using AppController::dataChanges;
  using AppController::mniRedo;
  using AppController::mniUndo;
};

// Runs a controller against a scripted file chooser and scripted dialogs. A test queues the
// answers first, then calls the controller, then checks the calls and alerts that were recorded.
class ProjectLifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The renderer goes into the installation before the controller is started, and the four-page
    // book is written before a test can choose it.
    test::installFakeRenderer(fixture.installation());
    folder = fixture.home() / "books";
    fs::create_directories(folder);
    pdf = folder / "Book.pdf";
    writeBook(pdf, 4);
    controller = &fixture.start<InspectedController>();
  }

  // New Project on pdf, as the user does it from the File menu.
  void newProject(const fs::path& file) {
    // The answer is queued before the command, because onNewProject asks the chooser for its file
    // while it runs.
    fixture.fileChooser->answers.push_back(QString::fromStdString(file.string()));
    controller->onNewProject();
    // The project may open after onNewProject has returned, hence the wait. The path is compared
    // too, since isOpened() alone would be true at once when another project is still open. A
    // failed ASSERT here leaves this helper but not the calling test.
    ASSERT_TRUE(waitUntil([&] { return controller->isOpened() && controller->getProjectData()->getPdfFilePath() == file.string(); }));
  }

  // The small edit these tests use to make the project differ from its saved state. The range is
  // parsed against the page count, so "2" excludes the second of the four pages.
  void setExcluded(const std::string& pages) {
    controller->editProjectData([pages](data::ProjectData& project) {
      project.setExcludePages(std::make_shared<data::PagesRange>(data::PagesRange::valueOf(pages, project.getPagesCount())));
    });
  }

  // Declared first and so destroyed last. The controller below is a plain pointer to the object
  // that fixture.start() returned, and the tests do not delete it.
  AppFixture fixture;
  InspectedController* controller = nullptr;
  fs::path folder;
  fs::path pdf;
};

TEST_F(ProjectLifecycleTest, NewProjectSaveCloseAndReopenFromRecentProjects) {
  newProject(pdf);
  const auto& project = *controller->getProjectData();
  EXPECT_EQ(project.getPagesCount(), 4);
  // The proposed output stays beside the source: Book.pdf gives Book_cropped.pdf in the same
  // folder.
  EXPECT_EQ(project.getCropData()->getOutputFilePath(), (folder / "Book_cropped.pdf").string());
  ASSERT_EQ(project.getGroups().size(), 1u);
  EXPECT_EQ(project.getGroups()[0]->getPageData()->getFrames().size(), 3u);
  // Making the project is not an undoable edit, so the history starts out empty.
  EXPECT_FALSE(controller->mniUndo->isEnabled());
  ASSERT_EQ(fixture.fileChooser->calls.size(), 1u);
  EXPECT_EQ(fixture.fileChooser->calls[0].title, "New Project - PDF document");

  // Save asks for a file, proposing the PDF's name; the ".crp" suffix is added.
  fixture.fileChooser->answers.push_back(QString::fromStdString((folder / "book").string()));
  ASSERT_TRUE(controller->saveProject());
  const fs::path projectFile = folder / "book.crp";
  ASSERT_TRUE(fs::exists(projectFile));
  EXPECT_EQ(fixture.fileChooser->calls.back().initialFileName, "Book");
  // Reading the file back, instead of trusting the return value of saveProject(), proves that the
  // written project equals the one in memory.
  const auto saved = Utils::readZippedAs<data::ProjectData>(data::ProjectData::X_STREAM(), projectFile);
  EXPECT_EQ(*saved, *controller->getProjectData());

  // The page is turned after the save. Closing must still ask nothing, so the page position does
  // not count as a change to the project, yet the reopened project has to come back at page 3.
  controller->setPageNumber(3);
  controller->closeProject();
  EXPECT_FALSE(controller->isOpened());
  EXPECT_TRUE(fixture.dialogs->alerts.empty());
  ASSERT_FALSE(controller->getAppConfig()->getRecentProjects().empty());
  EXPECT_EQ(controller->getAppConfig()->getRecentProjects().front(), projectFile.string());

  controller->openProject(projectFile);
  ASSERT_TRUE(controller->isOpened());
  EXPECT_EQ(*controller->getProjectData(), *saved);
  EXPECT_EQ(controller->getPageNumber(), 3);
  // The title names the PDF, not the .crp file that was opened.
  EXPECT_EQ(fixture.window.windowTitle().toStdString(), "Folivex - \"" + pdf.string() + "\"");
}

TEST_F(ProjectLifecycleTest, UnsavedChangesAreAskedAboutUnlessUndoneBackToTheSavedState) {
  newProject(pdf);
  fixture.fileChooser->answers.push_back(QString::fromStdString((folder / "book.crp").string()));
  ASSERT_TRUE(controller->saveProject());

  setExcluded("2");
  EXPECT_TRUE(controller->mniUndo->isEnabled());
  // Cancel has to stop the close itself, not just dismiss the question.
  fixture.dialogs->answers.push_back(ButtonType::CANCEL);
  controller->closeProject();
  EXPECT_TRUE(controller->isOpened());
  ASSERT_EQ(fixture.dialogs->alerts.size(), 1u);
  EXPECT_EQ(fixture.dialogs->alerts[0].text, "Save project changes?");

  // Undo brings the project back to the values that were saved. The second close therefore has no
  // question to ask: no answer is queued for it, and the alert count stays at one.
  controller->onUndo();
  EXPECT_TRUE(controller->mniRedo->isEnabled());
  controller->closeProject();
  EXPECT_FALSE(controller->isOpened());
  EXPECT_EQ(fixture.dialogs->alerts.size(), 1u);
}

TEST_F(ProjectLifecycleTest, AFailingEditorChangesNothingAndIsShown) {
  newProject(pdf);
  // A copy by value, so that a change made to the live project cannot reach the object it is
  // compared with.
  const data::ProjectData before = *controller->getProjectData();
  fixture.dialogs->answers.push_back(ButtonType::OK);
  // The editor changes the project before it throws. An implementation that edited the open
  // project in place would leave page 1 excluded and fail the comparison below.
  const bool changed = controller->editProjectData([](data::ProjectData& project) {
    project.setExcludePages(std::make_shared<data::PagesRange>(data::PagesRange::valueOf("1", project.getPagesCount())));
    throw std::runtime_error("editor failed");
  });
  EXPECT_FALSE(changed);
  EXPECT_EQ(*controller->getProjectData(), before);
  ASSERT_EQ(fixture.dialogs->alerts.size(), 1u);
  EXPECT_NE(fixture.dialogs->alerts[0].text.find("editor failed"), std::string::npos);
}

// Each bad open reports and keeps the project that was open.
TEST_F(ProjectLifecycleTest, FailedOpensKeepTheOpenProject) {
  newProject(pdf);
  const fs::path other = folder / "Other.pdf";
  writeBook(other, 4);
  // A second project to spoil in several ways.
  auto record = controller->getProjectData()->clone();
  record->setPdfFilePath(other.string());
  record->setPdfHashCode(Utils::getPdfHashCode(other));
  const fs::path otherProject = folder / "other.crp";
  Utils::writeZipped(data::ProjectData::X_STREAM(), record, otherProject);

  struct Case {
    const char* name;
    std::function<void()> spoil;
    const char* message;
  };
  // The lambdas are stored here and run one at a time in the loop below, after the files have been
  // made good again. Each message is a part of the expected alert, not its whole text.
  const std::vector<Case> cases = {
      {"hash changed", [&] { std::ofstream(other, std::ios::app) << "% changed\n"; }, "Hash code of pdf"},
      {"pdf gone", [&] { fs::remove(other); }, "Other.pdf"},
      {"page count differs",
       [&] {
         // The PDF is rewritten with six pages and its new hash is stored in the project. Without
         // the new hash the open would stop at the hash check and the page count would not be
         // reached.
         writeBook(other, 6);
         auto stale = Utils::readZippedAs<data::ProjectData>(data::ProjectData::X_STREAM(), otherProject);
         stale->setPdfHashCode(Utils::getPdfHashCode(other));
         Utils::writeZipped(data::ProjectData::X_STREAM(), stale, otherProject);
       },
       "has 6 pages"},
      {"pdf path names a device",
       [&] {
         // A clone is changed because record is written again at the start of the next round and
         // has to keep its path to the other PDF.
         auto device = record->clone();
         device->setPdfFilePath("/dev/zero");
         Utils::writeZipped(data::ProjectData::X_STREAM(), device, otherProject);
       },
       "Cannot read PDF file /dev/zero: not a regular file"},
      {"damaged project file", [&] { std::ofstream(otherProject, std::ios::trunc) << "not a project"; },
       "Failed to open project"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every round starts from a good pair of files, also after a case that removed the PDF or
    // overwrote the project. The hash is taken again because the PDF has just been rewritten.
    writeBook(other, 4);
    record->setPdfHashCode(Utils::getPdfHashCode(other));
    Utils::writeZipped(data::ProjectData::X_STREAM(), record, otherProject);
    c.spoil();
    fixture.dialogs->alerts.clear();
    fixture.dialogs->answers.push_back(ButtonType::OK);
    controller->openProject(otherProject);
    EXPECT_TRUE(controller->isOpened());
    // The path tells the two projects apart: an open that got through would show Other.pdf here.
    EXPECT_EQ(controller->getProjectData()->getPdfFilePath(), pdf.string());
    ASSERT_EQ(fixture.dialogs->alerts.size(), 1u);
    EXPECT_EQ(fixture.dialogs->alerts[0].type, zef::AlertType::ERROR);
    EXPECT_NE(fixture.dialogs->alerts[0].text.find(c.message), std::string::npos) << fixture.dialogs->alerts[0].text;
  }
}

// A project file edited by hand on the same PDF (its hash still matches) that the window cannot
// show is refused when it is read: the open project stays, instead of being released for a
// project that fails half-way through opening or at its first page.
TEST_F(ProjectLifecycleTest, HandEditedProjectFilesThatCannotBeShownKeepTheOpenProject) {
  newProject(pdf);
  const std::string xml = data::ProjectData::X_STREAM().toXML(*controller->getProjectData());
  // Puts replacement (or nothing) in place of the first element named tag.
  auto edited = [&](const std::string& tag, const std::string& replacement) {
    // Works on a copy of the XML, so the cases do not build on each other's edits. The tag must
    // occur either as an empty element or as a plain start and end tag without attributes.
    std::string text = xml;
    // An empty element is looked for first. It takes the length of its name plus three characters,
    // so <customPages/> is 11 + 3 = 14.
    if (const std::size_t empty = text.find("<" + tag + "/>"); empty != std::string::npos) {
      return text.replace(empty, tag.size() + 3, replacement);
    }
    const std::size_t start = text.find("<" + tag + ">");
    // The end lies behind the closing tag, again three characters more than the name: </x> is 1 +
    // 3 = 4.
    const std::size_t end = text.find("</" + tag + ">", start) + tag.size() + 3;
    text.replace(start, end - start, replacement);
    return text;
  };
  struct Case {
    const char* name;
    std::string xml;
    const char* reason;
  };
  // Every case leaves well-formed XML that breaks one rule of the project. With the range 2-4, for
  // example, page 1 of the four pages belongs to no group, so there is nothing to show it with.
  const std::vector<Case> cases = {
      {"no bounds with uniform bounds", edited("autoFrameBounds", ""), "Page 1 of the project cannot be shown: No value present"},
      {"a page in no group", edited("pagesRange", "<pagesRange>2-4</pagesRange>"),
       "Page 1 of the project cannot be shown: No value present"},
      {"no excluded pages", edited("excludePages", ""),
       "Page 1 of the project cannot be shown: The project has no excluded pages"},
      {"not a number", edited("x", "<x>NaN</x>"), "Page 1 of the project cannot be shown: Cannot round nan to a decimal"},
      {"custom page zero",
       edited("customPages", "<customPages><entry><int>0</int><pageData><rotation>R_0</rotation><frames/></pageData></entry></customPages>"),
       "Custom page 0 is not a page of the project!"},
  };
  const fs::path edits = folder / "edited.crp";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      // The inner block closes the stream, so the whole compressed file is on disk before
      // openProject() reads it.
      std::ofstream out(edits, std::ios::binary | std::ios::trunc);
      out << data::Gzip::compress(c.xml);
    }
    fixture.dialogs->alerts.clear();
    fixture.dialogs->answers.push_back(ButtonType::OK);
    controller->openProject(edits);
    // Lets queued work run, so that a failure which shows up after the call has returned is
    // counted too.
    QApplication::processEvents();
    EXPECT_TRUE(controller->isOpened());
    // The open project was never saved and has no file. A path here would mean that the refused
    // file had been taken over.
    EXPECT_FALSE(controller->getAppData().getProjectFile().has_value());
    EXPECT_EQ(controller->getProjectData()->getPdfFilePath(), pdf.string());
    ASSERT_EQ(fixture.dialogs->alerts.size(), 1u);
    EXPECT_EQ(fixture.dialogs->alerts[0].type, zef::AlertType::ERROR);
    EXPECT_NE(fixture.dialogs->alerts[0].text.find("Failed to open project '" + edits.string() + "'!"), std::string::npos)
        << fixture.dialogs->alerts[0].text;
    EXPECT_NE(fixture.dialogs->alerts[0].text.find(c.reason), std::string::npos) << fixture.dialogs->alerts[0].text;
  }
  // Neither the refused files nor the unsaved project may appear among the recent projects.
  EXPECT_TRUE(controller->getAppConfig()->getRecentProjects().empty());
}

// Save over a project file made read-only fails and says so: the file keeps what it held.
TEST_F(ProjectLifecycleTest, SaveOverAReadOnlyProjectFileFailsAndKeepsIt) {
  newProject(pdf);
  const fs::path file = folder / "book.crp";
  fixture.fileChooser->answers.push_back(QString::fromStdString(file.string()));
  ASSERT_TRUE(controller->saveProject());
  // What the file holds before the failing save, for the comparison at the end.
  const auto saved = Utils::readZippedAs<data::ProjectData>(data::ProjectData::X_STREAM(), file);
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  setExcluded("2");
  fixture.dialogs->alerts.clear();
  fixture.dialogs->answers.push_back(ButtonType::OK);
  EXPECT_FALSE(controller->saveProject());
  ASSERT_EQ(fixture.dialogs->alerts.size(), 1u);
  // rfind with position 0 matches at the start alone, so this checks that the alert begins with
  // the message; more text may follow it.
  EXPECT_EQ(fixture.dialogs->alerts[0].text.rfind("Failed to save project '" + file.string() + "'!", 0), 0u)
      << fixture.dialogs->alerts[0].text;
  EXPECT_EQ(*Utils::readZippedAs<data::ProjectData>(data::ProjectData::X_STREAM(), file), *saved);
  EXPECT_EQ(controller->getAppData().getProjectFile(), file);
  // The failed save must not mark the edit as saved, or a later close would drop it without
  // asking.
  EXPECT_TRUE(controller->dataChanges.hasUnsavedChanges(*controller->getProjectData()));
}

// A project file stores pages up to 100,000: a PDF of more pages is refused when the project would
// be made, not when its saved file fails to reopen.
TEST_F(ProjectLifecycleTest, ANewProjectOnAPdfOfMorePagesThanAProjectStoresIsRefused) {
  newProject(pdf);
  const fs::path huge = folder / "Huge.pdf";
  {
    test::PdfFixtureWriter writer;
    // One page more than the limit. The pages are left empty because their number is what counts
    // here.
    for (int page = 0; page < 100001; ++page) writer.addPage({});
    writer.writeTo(huge);
  }
  fixture.dialogs->alerts.clear();
  fixture.dialogs->answers.push_back(ButtonType::OK);
  fixture.fileChooser->answers.push_back(QString::fromStdString(huge.string()));
  controller->onNewProject();
  // The newProject() helper cannot be used, as it waits for the new project to open. Here the
  // alert is the sign that the attempt has ended.
  ASSERT_TRUE(waitUntil([&] { return !fixture.dialogs->alerts.empty(); }));
  ASSERT_EQ(fixture.dialogs->alerts.size(), 1u);
  EXPECT_EQ(fixture.dialogs->alerts[0].type, zef::AlertType::ERROR);
  EXPECT_NE(fixture.dialogs->alerts[0].text.find("has 100001 pages; a project holds at most 100000 pages!"),
            std::string::npos)
      << fixture.dialogs->alerts[0].text;
  EXPECT_TRUE(controller->isOpened());
  EXPECT_EQ(controller->getProjectData()->getPdfFilePath(), pdf.string());
}

TEST_F(ProjectLifecycleTest, CancelAtTheWindowsCloseKeepsItOpenAndWritesNoConfiguration) {
  newProject(pdf);
  setExcluded("1");
  fixture.dialogs->answers.push_back(ButtonType::CANCEL);
  // Cancel at the question makes closeAndStop() return false. The missing configuration file shows
  // that the refused close wrote nothing on its way.
  EXPECT_FALSE(fixture.closeAndStop());
  EXPECT_TRUE(controller->isOpened());
  EXPECT_FALSE(fs::exists(fixture.configFile()));
  // No gives up the changes and lets the same window close, and this time the configuration is
  // written.
  fixture.dialogs->answers.push_back(ButtonType::NO);
  EXPECT_TRUE(fixture.closeAndStop());
  EXPECT_TRUE(fs::exists(fixture.configFile()));
}

}  // namespace

}  // namespace folivex::uitest
