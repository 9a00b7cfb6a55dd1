// Page turns in the real window (offscreen platform) with the real renderer quillet, on a
// generated 1,000-page two-column document: 200 turns to the next page (its image prefetched by
// the page image cache) and 200 jumps to pages far away (not cached), each timed from the command
// to the end of the page view's paint; beside them the time of a `mutool draw -r 72` process for
// each jump's page, the floor of a page that is not cached. Jumps and mutool runs alternate, so
// that the machine's load falls on both alike.
//
//   QT_QPA_PLATFORM=offscreen bench_page_turns [WORK_DIR]

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "support/FakeRenderer.h"
#include "support/TestPaths.h"
#include "support/TwoColumnDocument.h"
#include "tool/App.h"
#include "tool/AppController.h"
#include "tool/PageView.h"
#include "tool/logic/NewProject.h"
#include "zef/DialogService.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPages = 1000;
constexpr int kTurns = 200;
constexpr int kWarmUpTurns = 5;
constexpr int kFirstJump = 300;  // jumps go to 300, 303, ... : never a page or a neighbour shown before
constexpr int kJumpStep = 3;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The window's controller with its page view and page image cache in reach.
class TurnsController : public folivex::tool::AppController {
 public:
  using AppController::AppController;
  using AppController::pageImageProvider;
  using AppController::pageView;
};

// Counts the paints of the watched widget.
class PaintCount : public QObject {
 public:
  explicit PaintCount(QWidget* watched) : QObject(watched) { watched->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return false;
  }
  int count = 0;
};

// No one answers a message box here: it is printed and its first button taken.
class PrintedDialogs : public folivex::zef::DialogService {
 public:
  std::optional<folivex::zef::ButtonType> showAlert(folivex::zef::AlertType, const std::vector<folivex::zef::ButtonType>& buttons,
                                                    const std::string& text) override {
    std::fprintf(stderr, "message box: %s\n", text.c_str());
    return buttons.empty() ? std::nullopt : std::optional(buttons.front());
  }
};

struct Figures {
  double median;
  double p95;
};

Figures figuresOf(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  const auto at = [&](double q) {
    // Nearest rank.
    const std::size_t rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(times.size())));
    return times[std::min(times.size() - 1, rank == 0 ? 0 : rank - 1)];
  };
  return {at(0.5), at(0.95)};
}

// One `mutool draw -r 72 -o x.png doc.pdf N` process, in milliseconds; negative when it fails.
double runMutool(const fs::path& pdf, const fs::path& png, int page) {
  const std::string pngText = png.string();
  const std::string pdfText = pdf.string();
  const std::string pageText = std::to_string(page);
  std::vector<char*> args{const_cast<char*>("mutool"), const_cast<char*>("draw"), const_cast<char*>("-r"),
                          const_cast<char*>("72"),     const_cast<char*>("-o"),   const_cast<char*>(pngText.c_str()),
                          const_cast<char*>(pdfText.c_str()), const_cast<char*>(pageText.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = Clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "mutool", &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return millisecondsSince(start);
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const fs::path work = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "folivex_bench_page_turns";
  fs::create_directories(work / "home");
  setenv("HOME", (work / "home").c_str(), 1);
  const fs::path installation = folivex::test::installRenderer(work / "installation", folivex::test::binaryDir() / "quillet");
  setenv("FOLIVEX_HOME", installation.c_str(), 1);
  const fs::path pdf = work / "turns.pdf";
  if (!fs::exists(pdf)) folivex::test::TwoColumnDocument::write(pdf, kPages, true);

  QApplication application(argc, argv);
  folivex::zef::DialogService::install(std::make_unique<PrintedDialogs>());
  folivex::tool::App app;
  QMainWindow window;
  app.init();
  app.folivex::zef::AbstractJFXApplication::start(&window);
  auto* controller = new TurnsController(app);
  controller->setParent(&app);
  controller->assignStage(&window, false);
  window.show();
  controller->openProject(std::nullopt, folivex::tool::NewProject::create(pdf));
  if (!controller->isOpened() || controller->getPagesCount() != kPages) {
    std::fprintf(stderr, "the project did not open\n");
    return 1;
  }
  PaintCount paints(controller->pageView);

  // From the command to the end of the paint it causes; the cache's worker is idle first, as
  // it is when a reader turns the page after reading it.
  const auto timed = [&](const std::function<void()>& command) {
    controller->pageImageProvider->waitUntilIdle(std::chrono::seconds(30));
    QCoreApplication::processEvents();
    const int before = paints.count;
    const auto start = Clock::now();
    command();
    while (paints.count == before) QCoreApplication::processEvents(QEventLoop::AllEvents);
    return millisecondsSince(start);
  };

  for (int i = 0; i < kWarmUpTurns; ++i) timed([&] { controller->onNextPage(); });
  std::vector<double> turns;
  for (int i = 0; i < kTurns; ++i) turns.push_back(timed([&] { controller->onNextPage(); }));
  const int lastTurned = controller->getPageNumber();

  std::vector<double> jumps;
  std::vector<double> floors;
  for (int i = 0; i < kTurns; ++i) {
    const int page = kFirstJump + i * kJumpStep;
    jumps.push_back(timed([&] { controller->setPageNumber(page); }));
    const double floor = runMutool(pdf, work / "x.png", page);
    if (floor < 0) {
      std::fprintf(stderr, "mutool draw failed on page %d (is mutool installed?)\n", page);
      return 1;
    }
    floors.push_back(floor);
  }
  const int lastJumped = controller->getPageNumber();
  controller->closeProject();

  const Figures turn = figuresOf(turns);
  const Figures jump = figuresOf(jumps);
  const Figures floor = figuresOf(floors);
  std::printf("Page turns in the window (offscreen), real renderer, %d-page document, %d turns each (ms)\n", kPages,
              kTurns);
  std::printf("%-34s %8s %8s\n", "", "median", "p95");
  std::printf("%-34s %8.2f %8.2f   goal: median within 16 ms\n", "next page (prefetched)", turn.median, turn.p95);
  std::printf("%-34s %8.2f %8.2f   goal: median within 1.0x floor\n", "jump far away (not cached)", jump.median,
              jump.p95);
  std::printf("%-34s %8.2f %8.2f\n", "floor: mutool draw -r 72, same pages", floor.median, floor.p95);
  std::printf("jump / floor (medians): %.2f\n", jump.median / floor.median);
  std::printf("(turned to page %d, jumped to page %d)\n", lastTurned, lastJumped);
  return 0;
}
