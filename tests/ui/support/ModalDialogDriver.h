#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "ui/UiTestSupport.h"

namespace folivex::uitest {

// Drives a real modal dialog (a controller's view opened with open(owner, true)): schedule the
// steps before the call that blocks, they run on the dialog once it is the active modal widget.
//
//   ModalDialogDriver::whenOpen([](ModalDialogDriver& dialog) {
//     texts = dialog.get<QLabel>("lblAppInfo")->text();
//     dialog.click("btnClose");
//   });
//   controller.onAbout();   // returns once the steps closed the dialog
class ModalDialogDriver {
 public:
  explicit ModalDialogDriver(QWidget* modal) : modal_(modal) {}

  static void whenOpen(std::function<void(ModalDialogDriver& dialog)> steps) {
    whenModal([steps = std::move(steps)](QWidget* modal) {
      ModalDialogDriver driver(modal);
      steps(driver);
    });
  }

  QWidget* window() const { return modal_; }

  // The control with this object name; fails the test (and returns nullptr) when missing.
  template <class T>
  T* get(const QString& name) const {
    T* found = modal_->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << "no " << T::staticMetaObject.className() << " '" << name.toStdString() << "'";
    return found;
  }

  void click(const QString& buttonName) const {
    if (auto* button = get<QAbstractButton>(buttonName)) button->click();
  }

  // Closes the dialog as its title-bar close button does.
  void closeWindow() const { modal_->close(); }

 private:
  QWidget* modal_;
};

}  // namespace folivex::uitest
