/*
 * Stands in for the file dialogs: each of the three entry points records its arguments, then takes
 * its reply from one shared queue. Answers are therefore consumed in call order, whatever the kind
 * of dialog.
 */
#include "ui/support/ScriptedFileChooser.h"

#include <gtest/gtest.h>

namespace folivex::uitest {

std::optional<QString> ScriptedFileChooser::next() {
  if (answers.empty()) {
    // Adds a non-fatal failure, so the code under test continues as if the user had cancelled.
    ADD_FAILURE() << "A file chooser opened that the test did not script";
    return std::nullopt;
  }
  std::optional<QString> answer = answers.front();
  answers.pop_front();
  return answer;
}

std::optional<QString> ScriptedFileChooser::showOpenDialog(QWidget*, const QString& title, const QString& initialFolder,
                                                           const std::vector<zef::ExtensionFilter>& filters) {
  // The empty braces fill the fields that only a save dialog has: file name and default suffix.
  calls.push_back({Kind::OPEN, title, initialFolder, {}, filters, {}});
  return next();
}

std::optional<QString> ScriptedFileChooser::showSaveDialog(QWidget*, const QString& title, const QString& initialFolder,
                                                           const QString& initialFileName,
                                                           const std::vector<zef::ExtensionFilter>& filters,
                                                           const QString& defaultSuffix) {
  calls.push_back({Kind::SAVE, title, initialFolder, initialFileName, filters, defaultSuffix});
  return next();
}

std::optional<QString> ScriptedFileChooser::showFolderDialog(QWidget*, const QString& title,
                                                             const QString& initialFolder) {
  // A folder dialog has no filters either, so only the title and initial folder are kept.
  calls.push_back({Kind::FOLDER, title, initialFolder, {}, {}, {}});
  return next();
}

}  // namespace folivex::uitest
