// The Recent Projects submenu in the window: what it lists, a file that has gone, and the view
// each project gets back when it is reopened from it.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <filesystem>
#include <fstream>
#include <functional>

#include "support/FakeRenderer.h"
#include "support/UiTestDocument.h"
#include "tool/AppController.h"
#include "ui/UiTestSupport.h"
#include "ui/support/AppFixture.h"

namespace folivex::uitest {

namespace {

namespace fs = std::filesystem;
using tool::ProjectSettings;
using zef::ButtonType;

class RecentController : public tool::AppController {
 public:
  using AppController::AppController;
  using AppController::mnuRecentProjects;
  using AppController::updateAppView;
};

class RecentProjectsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::installFakeRenderer(fixture.installation());
    folder = fixture.home() / "books";
    fs::create_directories(folder);
    pdf = folder / "Book.pdf";
    test::UiTestDocument::writeTextPages(pdf, 5);
    controller = &fixture.start<RecentController>();
  }

  // A new project on the book, saved as name; the project stays open.
  fs::path savedProject(const std::string& name) {
    fixture.fileChooser->answers.push_back(QString::fromStdString(pdf.string()));
    controller->onNewProject();
    EXPECT_TRUE(waitUntil([&] { return controller->isOpened(); }));
    const fs::path file = folder / name;
    fixture.fileChooser->answers.push_back(QString::fromStdString(file.string()));
    EXPECT_TRUE(controller->saveProject());
    return file;
  }

  void openWithTheChooser(const fs::path& file) {
    fixture.fileChooser->answers.push_back(QString::fromStdString(file.string()));
    controller->onOpenProject();
    ASSERT_TRUE(waitUntil([&] { return controller->getAppData().getProjectFile() == file; }));
  }

  // What a menu shows of an item's text: "&&" as "&", a single "&" (a mnemonic mark) not at all.
  static std::string shownText(const QAction* item) {
    const QString text = item->text();
    QString shown;
    for (int i = 0; i < text.size(); ++i) {
      if (text[i] == QLatin1Char('&') && ++i == text.size()) break;
      shown += text[i];
    }
    return shown.toStdString();
  }

  std::vector<std::string> menuItems() const {
    std::vector<std::string> items;
    for (QAction* item : controller->mnuRecentProjects->actions()) items.push_back(shownText(item));
    return items;
  }

  // Chooses the menu's item for file and waits for the open to end (opened or refused).
  void chooseRecent(const fs::path& file) {
    for (QAction* item : controller->mnuRecentProjects->actions()) {
      if (shownText(item) == file.string()) {
        const std::size_t alertsBefore = fixture.dialogs->alerts.size();
        item->trigger();
        ASSERT_TRUE(waitUntil([&] {
          return controller->getAppData().getProjectFile() == file || fixture.dialogs->alerts.size() > alertsBefore;
        }));
        return;
      }
    }
    ADD_FAILURE() << "no recent item " << file;
  }

  AppFixture fixture;
  RecentController* controller = nullptr;
  fs::path folder;
  fs::path pdf;
};

TEST_F(RecentProjectsWindowTest, TheEleventhProjectDropsTheOldestFromTheMenuAndItsView) {
  const fs::path first = savedProject("p00.crp");
  std::vector<fs::path> files{first};
  for (int i = 1; i <= 10; ++i) {
    files.push_back(folder / ("p" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".crp"));
    fs::copy_file(first, files.back());
    openWithTheChooser(files.back());
  }
  // The open project is not offered; the others newest first, the oldest gone.
  std::vector<std::string> expected;
  for (int i = 9; i >= 1; --i) expected.push_back(files[static_cast<std::size_t>(i)].string());
  EXPECT_EQ(menuItems(), expected);
  const auto& config = *controller->getAppConfig();
  EXPECT_EQ(config.getRecentProjects().size(), 10u);
  EXPECT_EQ(config.getRecentProjects().front(), files.back().string());
  EXPECT_EQ(config.getProjectsSettings().count(first.string()), 0u);
  EXPECT_EQ(config.getProjectsSettings().size(), 10u);

  controller->closeProject();
  EXPECT_EQ(menuItems().size(), 10u);
  EXPECT_EQ(menuItems().front(), files.back().string());
}

// An entry that cannot be opened says so and stays listed: its file has gone or is damaged, or
// the configuration was edited by hand to hold an empty path.
TEST_F(RecentProjectsWindowTest, AnEntryThatDoesNotOpenIsShownAndStaysListed) {
  const fs::path project = savedProject("gone.crp");
  controller->closeProject();
  struct Case {
    const char* name;
    fs::path file;
    std::function<void()> spoil;
  };
  const std::vector<Case> cases = {
      {"damaged", project, [&] { std::ofstream(project, std::ios::trunc) << "not a project"; }},
      {"gone", project, [&] { fs::remove(project); }},
      {"empty path",
       "",
       [&] {
         controller->getAppConfig()->getRecentProjects().push_back("");
         controller->updateAppView();
       }},
  };
  std::vector<std::string> listed = {project.string()};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.spoil();
    if (c.file.empty()) listed.push_back("");
    fixture.dialogs->alerts.clear();
    fixture.dialogs->answers.push_back(ButtonType::OK);
    chooseRecent(c.file);
    EXPECT_FALSE(controller->isOpened());
    ASSERT_EQ(fixture.dialogs->alerts.size(), 1u);
    EXPECT_EQ(fixture.dialogs->alerts[0].type, zef::AlertType::ERROR);
    EXPECT_EQ(fixture.dialogs->alerts[0].text.rfind("Failed to open project '" + c.file.string() + "'!", 0), 0u)
        << fixture.dialogs->alerts[0].text;
    EXPECT_EQ(controller->getAppConfig()->getRecentProjects(), listed);
    EXPECT_EQ(menuItems(), listed);
  }
}

TEST_F(RecentProjectsWindowTest, ReopeningFromTheMenuRestoresEachProjectsPageAndZoom) {
  const fs::path a = savedProject("a.crp");
  controller->setPageNumber(3);
  controller->setZoomPercentage(QStringLiteral("200"));
  const fs::path b = folder / "b.crp";
  fs::copy_file(a, b);
  openWithTheChooser(b);
  // A project seen for the first time keeps the view that was showing.
  EXPECT_EQ(controller->getPageNumber(), 3);
  controller->setPageNumber(5);
  controller->onZoomFitWidth();
  controller->closeProject();

  struct Case {
    fs::path file;
    int page;
    ProjectSettings::ZoomType zoomType;
    std::string zoom;
  };
  for (const Case& c : {Case{a, 3, ProjectSettings::ZoomType::PERCENTAGE, "200"},
                        Case{b, 5, ProjectSettings::ZoomType::FIT_WIDTH, ""}}) {
    SCOPED_TRACE(c.file.string());
    chooseRecent(c.file);
    ASSERT_TRUE(controller->isOpened());
    EXPECT_EQ(controller->getPageNumber(), c.page);
    EXPECT_EQ(controller->getProjectSettings()->getZoomType(), c.zoomType);
    if (!c.zoom.empty()) {
      EXPECT_EQ(controller->getProjectSettings()->getZoomPercentage()->toString(), c.zoom);
    }
  }
  EXPECT_TRUE(fixture.dialogs->alerts.empty());
}

TEST_F(RecentProjectsWindowTest, APathWithAnAmpersandIsShownAsItIsAndOpens) {
  folder = fixture.home() / "Tom & Jerry";
  fs::create_directories(folder);
  pdf = folder / "Book.pdf";
  test::UiTestDocument::writeTextPages(pdf, 5);
  const fs::path file = savedProject("Q&A.crp");
  controller->closeProject();
  EXPECT_EQ(menuItems(), std::vector<std::string>{file.string()});
  chooseRecent(file);
  EXPECT_TRUE(controller->isOpened());
  EXPECT_TRUE(fixture.dialogs->alerts.empty());
}

}  // namespace

}  // namespace folivex::uitest
