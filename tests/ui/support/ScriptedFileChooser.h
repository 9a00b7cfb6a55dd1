#pragma once

#include <QString>
#include <deque>
#include <optional>
#include <vector>

#include "zef/FileChooser.h"

namespace folivex::uitest {

// A file chooser that answers from a script and records every call. Each answer is the path
// the user "chose" or nothing for Cancel; a call with no answer left fails the test and cancels.
//
//   auto chooser = std::make_unique<ScriptedFileChooser>();
//   chooser->answers.push_back(pdfPath);
//   ScriptedFileChooser* seen = chooser.get();
//   zef::FileChooser::install(std::move(chooser));   // AppFixture does this for you
class ScriptedFileChooser : public zef::FileChooser {
 public:
  enum class Kind { OPEN, SAVE, FOLDER };
  struct Call {
    Kind kind;
    QString title;
    QString initialFolder;
    QString initialFileName;        // save only
    std::vector<zef::ExtensionFilter> filters;
    QString defaultSuffix;          // save only
  };

  std::deque<std::optional<QString>> answers;
  std::vector<Call> calls;

  std::optional<QString> showOpenDialog(QWidget* owner, const QString& title, const QString& initialFolder,
                                        const std::vector<zef::ExtensionFilter>& filters) override;
  std::optional<QString> showSaveDialog(QWidget* owner, const QString& title, const QString& initialFolder,
                                        const QString& initialFileName,
                                        const std::vector<zef::ExtensionFilter>& filters,
                                        const QString& defaultSuffix) override;
  std::optional<QString> showFolderDialog(QWidget* owner, const QString& title, const QString& initialFolder) override;

 private:
  std::optional<QString> next();
};

}  // namespace folivex::uitest
