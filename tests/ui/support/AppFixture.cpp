/*
 * Sets up a temporary home and installation, swaps the desktop services for scripted ones, and
 * drives the application's start and stop. The previous services are held until destruction, which
 * puts them back.
 */
#include "ui/support/AppFixture.h"

#include <gtest/gtest.h>

namespace folivex::uitest {

AppFixture::AppFixture() {
  EXPECT_TRUE(dir_.isValid());
  std::filesystem::create_directories(home());
  std::filesystem::create_directories(installation() / "bin");
  std::filesystem::create_directories(installation() / "res");
  // The app member already exists at this point, but start() has not yet called init, so
  // initialization sees the sandbox folders.
  home_.emplace("HOME", home().string());
  appHome_.emplace("FOLIVEX_HOME", installation().string());
  auto chooser = std::make_unique<ScriptedFileChooser>();
  // The raw pointer is taken before the move empties the unique_ptr; tests script the installed
  // object through it.
  fileChooser = chooser.get();
  oldFileChooser_ = zef::FileChooser::install(std::move(chooser));
  auto service = std::make_unique<ScriptedDialogService>();
  dialogs = service.get();
  oldDialogs_ = zef::DialogService::install(std::move(service));
  auto opener = std::make_unique<RecordingDesktopOpener>();
  desktop = opener.get();
  oldDesktop_ = zef::DesktopOpener::install(std::move(opener));
}

AppFixture::~AppFixture() {
  window.hide();
  zef::FileChooser::install(std::move(oldFileChooser_));
  zef::DialogService::install(std::move(oldDialogs_));
  zef::DesktopOpener::install(std::move(oldDesktop_));
  home_.reset();
  appHome_.reset();
}

std::filesystem::path AppFixture::home() const { return std::filesystem::path(dir_.path().toStdString()) / "home"; }

std::filesystem::path AppFixture::installation() const {
  return std::filesystem::path(dir_.path().toStdString()) / "installation";
}

std::filesystem::path AppFixture::configFile() const { return home() / ".folivex" / "folivex.cfg"; }

tool::AppController& AppFixture::start() {
  app.init();
  app.start(&window);
  controller_ = app.findChild<tool::AppController*>();
  EXPECT_NE(controller_, nullptr);
  return *controller_;
}

bool AppFixture::closeAndStop() {
  // A window may refuse to close; the application then keeps running and is not stopped.
  const bool closed = window.close();
  if (closed) app.stop();
  return closed;
}

}  // namespace folivex::uitest
