#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "ui/UiTestSupport.h"
#include "zef/AbstractJFXController.h"
#include "zef/FileChooser.h"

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

// A save chooser that records what it was asked and answers from a script.
class ScriptedFileChooser : public zef::FileChooser {
 public:
  struct Request {
    QString title;
    QString initialFolder;
    QString initialFileName;
    std::vector<zef::ExtensionFilter> filters;
    QString defaultSuffix;
  };

  std::optional<QString> answer;
  std::vector<Request> requests;

  std::optional<QString> showOpenDialog(QWidget*, const QString& title, const QString& initialFolder,
                                        const std::vector<zef::ExtensionFilter>& filters) override {
    requests.push_back(Request{title, initialFolder, QString(), filters, QString()});
    return answer;
  }
  std::optional<QString> showSaveDialog(QWidget*, const QString& title, const QString& initialFolder,
                                        const QString& initialFileName,
                                        const std::vector<zef::ExtensionFilter>& filters,
                                        const QString& defaultSuffix) override {
    requests.push_back(Request{title, initialFolder, initialFileName, filters, defaultSuffix});
    return answer;
  }
  std::optional<QString> showFolderDialog(QWidget*, const QString& title, const QString& initialFolder) override {
    requests.push_back(Request{title, initialFolder, QString(), {}, QString()});
    return answer;
  }
};

// Installs a chooser for the life of the object, and puts the previous one back.
template <class Chooser>
class InstalledFileChooser {
 public:
  InstalledFileChooser() {
    auto chooser = std::make_unique<Chooser>();
    chooser_ = chooser.get();
    previous_ = zef::FileChooser::install(std::move(chooser));
  }
  ~InstalledFileChooser() { zef::FileChooser::install(std::move(previous_)); }
  Chooser& operator*() { return *chooser_; }
  Chooser* operator->() { return chooser_; }

 private:
  Chooser* chooser_;
  std::unique_ptr<zef::FileChooser> previous_;
};

}  // namespace folivex::uitest
