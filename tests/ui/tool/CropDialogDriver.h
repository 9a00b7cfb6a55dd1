#pragma once

#include <QComboBox>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "ui/UiTestSupport.h"
#include "ui/support/ScriptedFileChooser.h"
#include "zef/AbstractJFXController.h"

namespace folivex::uitest {

// Opens a dialog controller through call (which blocks in its modal loop), runs act on the shown
// dialog, and cancels the dialog if act left it open (a failed assertion inside act, say), so
// that a broken test ends instead of hanging.
inline void driveDialog(zef::AbstractJFXController& controller, const std::function<void()>& call,
                        std::function<void()> act) {
  whenModal([&controller, act = std::move(act)](QWidget*) {
    act();
    if (controller.getStage() != nullptr && controller.getStage()->isVisible()) {
      controller.closeWithResult(zef::ButtonType::CANCEL);
    }
  });
  call();
}

// Installs a scripted file chooser for the life of the object, and puts the previous one back.
class InstalledFileChooser {
 public:
  InstalledFileChooser() {
    auto chooser = std::make_unique<ScriptedFileChooser>();
    chooser_ = chooser.get();
    previous_ = zef::FileChooser::install(std::move(chooser));
  }
  ~InstalledFileChooser() { zef::FileChooser::install(std::move(previous_)); }
  InstalledFileChooser(const InstalledFileChooser&) = delete;
  InstalledFileChooser& operator=(const InstalledFileChooser&) = delete;
  ScriptedFileChooser* operator->() { return chooser_; }

 private:
  ScriptedFileChooser* chooser_;
  std::unique_ptr<zef::FileChooser> previous_;
};

// A shown owner window and one dialog controller, with look-ups of the dialog's controls.
template <class Controller>
class DialogTest : public ::testing::Test {
 public:
  void SetUp() override { owner.show(); }

  template <class T>
  T* find(const char* name) {
    return controller.template control<T>(QString::fromLatin1(name));
  }
  // Chooses the item titled title in the combo box named combo, as a programmatic change.
  void select(const char* combo, const char* title) {
    auto* box = find<QComboBox>(combo);
    const int index = box->findText(QString::fromUtf8(title));
    ASSERT_GE(index, 0) << title;
    box->setCurrentIndex(index);
  }

  QWidget owner;
  Controller controller;
};

// A way to leave a dialog without taking its values, with the close result it must leave.
struct DialogCancelWay {
  const char* label;
  void (*leave)(zef::AbstractJFXController&);
  zef::ButtonType expected;
};

inline void PrintTo(const DialogCancelWay& way, std::ostream* out) { *out << way.label; }

// The dialog's Cancel button ("btnCancel") and the title bar's close.
inline std::vector<DialogCancelWay> dialogCancelWays() {
  return {{"CancelButton", [](zef::AbstractJFXController& c) { c.control<QPushButton>("btnCancel")->click(); },
           zef::ButtonType::CANCEL},
          {"TitleBarClose", [](zef::AbstractJFXController& c) { titleBarClose(c.getStage()); }, zef::ButtonType::CLOSE}};
}

}  // namespace folivex::uitest
