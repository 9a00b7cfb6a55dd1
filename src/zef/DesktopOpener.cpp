/*
 * Routes opening a URL through a replaceable object held in one process-wide slot. An empty slot
 * means the built-in opener, which instance() keeps in its own static.
 */
#include "zef/DesktopOpener.h"

#include <QDesktopServices>

namespace folivex::zef {

namespace {

class QtDesktopOpener : public DesktopOpener {
 public:
  bool open(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

std::unique_ptr<DesktopOpener>& installed() {
  static std::unique_ptr<DesktopOpener> opener;
  return opener;
}

}  // namespace

DesktopOpener& DesktopOpener::instance() {
  static QtDesktopOpener desktop;
  return installed() ? *installed() : static_cast<DesktopOpener&>(desktop);
}

std::unique_ptr<DesktopOpener> DesktopOpener::install(std::unique_ptr<DesktopOpener> opener) {
  // Taken out before the slot is overwritten, which would destroy it. It is empty if the default
  // was in use, and passing it back restores that.
  std::unique_ptr<DesktopOpener> previous = std::move(installed());
  installed() = std::move(opener);
  return previous;
}

}  // namespace folivex::zef
