#pragma once

#include <memory>

#include "tool/ReaderSettings.h"
#include "zef/AbstractJFXController.h"

class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;

namespace folivex::tool {

// The reader settings dialog: a built-in reader type (whose profile fills in the screen) or a
// custom reader with a name of its own, and the screen's size, margins, turning direction and
// density. Screen values the user leaves alone keep their stored decimals; values the dialog
// changes are stored as the spinner's number in its shortest decimal text (5.60 becomes 5.6).
class ReaderSettingsController : public zef::AbstractJFXController {
  Q_OBJECT

 public:
  ReaderSettingsController();
  ~ReaderSettingsController() override;

  // Opens the dialog modally over owner on a clone of readerSettings; returns the edited copy
  // after OK, nullptr otherwise. readerSettings itself is never changed. Both are required.
  std::shared_ptr<ReaderSettings> edit(QWidget* owner, const ReaderSettings* readerSettings);

  void postInitialize(QWidget* stage) override;

 protected:
  void initialize() override;

 private:
  void onReaderTypeSelected(int index);

  QComboBox* cmbReaderType = nullptr;
  QLineEdit* txtReaderName = nullptr;
  QDoubleSpinBox* spnDisplayWidth = nullptr;
  QDoubleSpinBox* spnDisplayHeight = nullptr;
  QDoubleSpinBox* spnDisplayMargins = nullptr;
  QComboBox* cmbDisplayRotation = nullptr;
  QSpinBox* spnDisplayDensity = nullptr;
  QDialogButtonBox* buttonBox = nullptr;
};

}  // namespace folivex::tool
