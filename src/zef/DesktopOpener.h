#pragma once

#include <QUrl>
#include <memory>

namespace folivex::zef {

// Hands a document or web address to the desktop, which opens it with the user's default
// application. The default uses QDesktopServices; tests install a recording one.
class DesktopOpener {
 public:
  virtual ~DesktopOpener() = default;

  // False when the desktop could not open it.
  virtual bool open(const QUrl& url) = 0;

  static DesktopOpener& instance();
  // Installs an opener (nullptr goes back to the desktop's); returns the one it replaces.
  static std::unique_ptr<DesktopOpener> install(std::unique_ptr<DesktopOpener> opener);
};

}  // namespace folivex::zef
