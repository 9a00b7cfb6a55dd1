#pragma once

#include <QMainWindow>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "support/ScopedVariable.h"
#include "tool/App.h"
#include "tool/AppController.h"
#include "ui/support/RecordingDesktopOpener.h"
#include "ui/support/ScriptedDialogService.h"
#include "ui/support/ScriptedFileChooser.h"

namespace folivex::uitest {

// Runs the application in a sandbox: HOME and FOLIVEX_HOME point into a fresh temporary folder
// (home() holds ".folivex", installation() the "bin" and "res" folders), and the scripted file
// chooser, dialog service and recording desktop opener are installed. Everything is put back
// when the fixture ends.
//
//   AppFixture f;                    // nothing runs yet: write a configuration first if needed
//   AppController& c = f.start();    // App::init, then App::start on a QMainWindow (shown)
//   f.dialogs->answers.push_back(zef::ButtonType::NO);
//   ...
//   f.closeAndStop();                // the window's close request, then App::stop when it closed
//
// start<C>() builds a subclass of AppController instead (to reach its protected state), the way
// App::start builds the real one.
class AppFixture {
 public:
  AppFixture();
  ~AppFixture();
  AppFixture(const AppFixture&) = delete;
  AppFixture& operator=(const AppFixture&) = delete;

  std::filesystem::path home() const;
  std::filesystem::path installation() const;
  // home()/.folivex/folivex.cfg
  std::filesystem::path configFile() const;

  tool::AppController& start();
  template <class Controller>
  Controller& start() {
    app.init();
    app.zef::AbstractJFXApplication::start(&window);
    auto* controller = new Controller(app);
    controller->setParent(&app);
    controller->assignStage(&window, false);
    window.show();
    controller_ = controller;
    return *controller;
  }

  tool::AppController& controller() const { return *controller_; }
  // Sends the window its close request; when the window closed, runs App::stop as the
  // application's end does. Returns whether the window closed.
  bool closeAndStop();

  tool::App app;
  QMainWindow window;
  ScriptedFileChooser* fileChooser;
  ScriptedDialogService* dialogs;
  RecordingDesktopOpener* desktop;

 private:
  QTemporaryDir dir_;
  std::optional<test::ScopedVariable> home_;
  std::optional<test::ScopedVariable> appHome_;
  std::unique_ptr<zef::FileChooser> oldFileChooser_;
  std::unique_ptr<zef::DialogService> oldDialogs_;
  std::unique_ptr<zef::DesktopOpener> oldDesktop_;
  tool::AppController* controller_ = nullptr;
};

}  // namespace folivex::uitest
