#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

#include "tool/App.h"
#include "tool/TerminationWatcher.h"

namespace {

// FOLIVEX_AUTO_CLOSE_MS=<n>: close the main window n milliseconds after start, through the
// same close request as the window's close button. Lets a smoke test run the real
// application without anyone at the screen.
void scheduleAutoClose() {
  const char* value = std::getenv("FOLIVEX_AUTO_CLOSE_MS");
  if (value == nullptr) return;
  char* end = nullptr;
  const long ms = std::strtol(value, &end, 10);
  if (end == value || ms < 0) return;
  QTimer::singleShot(static_cast<int>(ms), qApp, [] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->isVisible()) window->close();
    }
  });
}

// A logout or a kill ends the application as its exit would, less the questions: the page
// images and other temporary files go with it.
void watchForTermination() { new folivex::tool::TerminationWatcher(folivex::tool::TerminationWatcher::deleteAndExit, qApp); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(scheduleAutoClose)
Q_COREAPP_STARTUP_FUNCTION(watchForTermination)

int main(int argc, char** argv) {
  const int code = folivex::zef::AbstractJFXApplication::launch<folivex::tool::App>(argc, argv);
  // The toolkit has ended: one line, the Base64 form of the empty text (which is empty).
  std::printf("\n");
  std::fflush(stdout);
  return code;
}
