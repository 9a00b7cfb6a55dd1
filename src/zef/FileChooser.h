#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "zef/AbstractJFXController.h"

class QWidget;

namespace folivex::zef {

// The file and folder choosers of the application. The default shows Qt's dialogs; tests
// install a scripted one. Each call returns the chosen absolute path, or nothing when the user
// cancelled.
class FileChooser {
 public:
  virtual ~FileChooser() = default;

  virtual std::optional<QString> showOpenDialog(QWidget* owner, const QString& title, const QString& initialFolder,
                                                const std::vector<ExtensionFilter>& filters) = 0;
  // defaultSuffix ("crp", no dot) is added when the user types a name without one.
  virtual std::optional<QString> showSaveDialog(QWidget* owner, const QString& title, const QString& initialFolder,
                                                const QString& initialFileName,
                                                const std::vector<ExtensionFilter>& filters,
                                                const QString& defaultSuffix) = 0;
  virtual std::optional<QString> showFolderDialog(QWidget* owner, const QString& title,
                                                  const QString& initialFolder) = 0;

  // The chooser in use; the Qt one unless another was installed.
  static FileChooser& instance();
  // Installs a chooser (nullptr goes back to the Qt one); returns the one it replaces.
  static std::unique_ptr<FileChooser> install(std::unique_ptr<FileChooser> chooser);
};

// Qt's own file dialogs.
class QtFileChooser : public FileChooser {
 public:
  std::optional<QString> showOpenDialog(QWidget* owner, const QString& title, const QString& initialFolder,
                                        const std::vector<ExtensionFilter>& filters) override;
  std::optional<QString> showSaveDialog(QWidget* owner, const QString& title, const QString& initialFolder,
                                        const QString& initialFileName, const std::vector<ExtensionFilter>& filters,
                                        const QString& defaultSuffix) override;
  std::optional<QString> showFolderDialog(QWidget* owner, const QString& title, const QString& initialFolder) override;
};

}  // namespace folivex::zef
