#pragma once

#include <cstdint>
#include <memory>

#include "data/CropData.h"
#include "tool/ReaderSettings.h"
#include "zef/AbstractJFXController.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QPushButton;

namespace folivex::tool {

// The crop dialog: reviews a copy of the project's export options and shows the reader the
// export will use. Its buttons decide what follows (read getCloseResult() after edit):
// CANCEL (or the title-bar close: CLOSE) drops the copy; APPLY only stores it; FINISH ("Crop")
// stores and exports; OK ("Crop & Open") stores, exports and opens the result.
class CropController : public zef::AbstractJFXController {
  Q_OBJECT

 public:
  CropController();
  ~CropController() override;

  // Opens the dialog modally over owner on a clone of cropData and returns the edited copy, or
  // nullptr when the dialog was cancelled. cropData itself is never changed. pagesCount bounds
  // the limit range. owner, cropData and readerSettings are required.
  std::shared_ptr<data::CropData> edit(QWidget* owner, const data::CropData* cropData,
                                       const ReaderSettings* readerSettings, std::int32_t pagesCount);

  void postInitialize(QWidget* stage) override;

  // The "..." button: a save chooser for the selected format, starting at the current path.
  void onOutputFilePath();

  // True while the range text is a valid page range of the project.
  bool isValidPagesRange(const QString& text) const;

 protected:
  void initialize() override;

 private:
  // Whether Crop may be pressed; reads this controller, so it goes before the controller does.
  QObject* cropAllowed = nullptr;
  void installRules();
  void wireButtons();
  void onOutputFormatChanged();

  QComboBox* cmbOutputFormat = nullptr;
  QComboBox* cmbImageType = nullptr;
  QCheckBox* chbThickenImages = nullptr;
  QLineEdit* txtOutputFilePath = nullptr;
  QPushButton* btnOutputFilePath = nullptr;
  QCheckBox* chbOutputTemporary = nullptr;
  QLineEdit* txtReaderInfo = nullptr;
  QLineEdit* txtAuthor = nullptr;
  QLineEdit* txtTitle = nullptr;
  QCheckBox* chbLimitPages = nullptr;
  QLineEdit* txtLimitPagesRange = nullptr;
  QCheckBox* chbGenerateTableOfContents = nullptr;
  QComboBox* cmbFramesOrientation = nullptr;
  QComboBox* cmbFramesScaling = nullptr;
  QCheckBox* chbSkipEmptyFrames = nullptr;
  QDialogButtonBox* buttonBox = nullptr;

  std::int32_t pagesCount = 0;
};

}  // namespace folivex::tool
