/*
 * Offers the open, save and folder dialogs through a replaceable chooser, falling back to Qt's.
 * The three methods each build a QFileDialog on the stack, set its mode and leave running it and
 * reading the answer to chosen, so cancelling and path clean-up work alike for all three.
 */
#include "zef/FileChooser.h"

#include <QDir>
#include <QFileDialog>
#include <QStringList>

namespace folivex::zef {

namespace {

std::unique_ptr<FileChooser>& installed() {
  static std::unique_ptr<FileChooser> chooser;
  return chooser;
}

// Joins the filters with ";;", the separator QFileDialog expects; no filters give an empty string,
// which leaves the dialog unfiltered.
QString filterString(const std::vector<ExtensionFilter>& filters) {
  QStringList parts;
  for (const ExtensionFilter& filter : filters) parts << filter.toFilterString();
  return parts.join(QStringLiteral(";;"));
}

// Blocks until the dialog ends. The file modes used here allow a single choice, so the first entry
// is the whole answer; cleanPath then removes redundant parts, so /a/b/../c comes back as /a/c.
std::optional<QString> chosen(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return QDir::cleanPath(dialog.selectedFiles().front());
}

}  // namespace

FileChooser& FileChooser::instance() {
  static QtFileChooser qtChooser;
  return installed() ? *installed() : static_cast<FileChooser&>(qtChooser);
}

std::unique_ptr<FileChooser> FileChooser::install(std::unique_ptr<FileChooser> chooser) {
  std::unique_ptr<FileChooser> previous = std::move(installed());
  installed() = std::move(chooser);
  return previous;
}

std::optional<QString> QtFileChooser::showOpenDialog(QWidget* owner, const QString& title,
                                                     const QString& initialFolder,
                                                     const std::vector<ExtensionFilter>& filters) {
  QFileDialog dialog(owner, title, initialFolder, filterString(filters));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  return chosen(dialog);
}

std::optional<QString> QtFileChooser::showSaveDialog(QWidget* owner, const QString& title,
                                                     const QString& initialFolder, const QString& initialFileName,
                                                     const std::vector<ExtensionFilter>& filters,
                                                     const QString& defaultSuffix) {
  QFileDialog dialog(owner, title, initialFolder, filterString(filters));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // AnyFile lets the user name a file that does not exist yet, which ExistingFile would refuse.
  dialog.setFileMode(QFileDialog::AnyFile);
  if (!defaultSuffix.isEmpty()) dialog.setDefaultSuffix(defaultSuffix);
  if (!initialFileName.isEmpty()) dialog.selectFile(initialFileName);
  return chosen(dialog);
}

std::optional<QString> QtFileChooser::showFolderDialog(QWidget* owner, const QString& title,
                                                       const QString& initialFolder) {
  QFileDialog dialog(owner, title, initialFolder);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  return chosen(dialog);
}

}  // namespace folivex::zef
