#pragma once

#include <QApplication>
#include <QMainWindow>
#include <QObject>
#include <QString>
#include <exception>
#include <iostream>

namespace folivex::zef {

// The base of the application class. launch() runs the lifecycle: init() before any window,
// start() with the primary window, the event loop until the last window has closed, stop().
// The Qt application of launch(): an exception that escapes an event handler is logged and
// the event loop goes on, so that one failing command does not end the application (and
// lose the user's unsaved work).
class GuardedApplication : public QApplication {
  Q_OBJECT

 public:
  GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* receiver, QEvent* event) override;
};

class AbstractJFXApplication : public QObject {
  Q_OBJECT

 public:
  AbstractJFXApplication();
  ~AbstractJFXApplication() override;

  virtual void init() {}
  // Gives the primary window the application icon; an override calls the base first.
  virtual void start(QMainWindow* stage);
  virtual void stop() {}

  // The simple class name followed by "Icon" ("AppIcon" for folivex::tool::App).
  virtual QString getIconName() const;
  virtual QString getImageFolder() const;
  // ":/folivex/tool/image/AppIcon.png" for folivex::tool::App; the resource must exist.
  QString getIconPath() const;

  // Creates the Qt application, constructs App and runs its lifecycle; returns the exit code.
  // A failure of init() or start() is reported on standard error and ends the run without
  // a window.
  template <class App>
  static int launch(int& argc, char** argv) {
    GuardedApplication qtApplication(argc, argv);
    try {
      App application;
      return run(application, qtApplication);
    } catch (const std::exception& e) {
      std::cerr << "Application failed: " << e.what() << std::endl;
      return 1;
    }
  }

 private:
  static int run(AbstractJFXApplication& application, QApplication& qtApplication);
};

}  // namespace folivex::zef
