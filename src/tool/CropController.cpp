/*
 * Lets the user edit a clone of the export options in a modal dialog whose controls depend on each
 * other. Most controls are bound straight to the clone; the page range stays plain text until the
 * dialog closes. Observable conditions, recomputed when a watched control changes, decide which
 * controls are enabled and which checks apply, and the validation state in turn enables the
 * closing buttons. edit() stores the page count first, since the range check and its message read
 * it from the controller.
 */
#include "tool/CropController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "data/PagesRange.h"
#include "tool/logic/CropDialogText.h"
#include "zef/BeanBinder.h"
#include "zef/FileChooser.h"
#include "zef/MnemonicText.h"
#include "zef/ObservableBoolean.h"
#include "zef/lang/ObjectUtils.h"

namespace folivex::tool {

using data::CropData;
using data::EnumTraits;
using data::PagesRange;
using zef::ButtonType;
using zef::ObservableBoolean;
using zef::lang::EnumValue;
using zef::lang::ObjectUtils;

namespace {

// The selected constant of a combo box filled with addEnumItems; nothing while none is selected.
template <class E>
std::optional<E> selected(const QComboBox* combo) {
  // With no item selected, currentData() is an invalid QVariant, whose type does not match, so the
  // result is empty. The cast relies on the stored ordinal being equal to the numeric value of the
  // constant.
  const QVariant data = combo->currentData();
  if (data.metaType() != QMetaType::fromType<EnumValue>()) return std::nullopt;
  return static_cast<E>(data.value<EnumValue>().ordinal);
}

// Sets the state once by hand, because the signal reports only later changes. The widget is the
// receiver, so Qt drops the connection when the widget is destroyed.
void enableWhile(QWidget* widget, ObservableBoolean* condition) {
  widget->setEnabled(condition->get());
  QObject::connect(condition, &ObservableBoolean::changed, widget, &QWidget::setEnabled);
}

}  // namespace

CropController::CropController() = default;

// The rule reads this controller's state: it must not outlive the controller's own part while the
// base's members (the validation support) are torn down and signal their last changes.
CropController::~CropController() { delete cropAllowed; }

void CropController::initialize() {
  AbstractJFXController::initialize();
  cmbOutputFormat = control<QComboBox>(QStringLiteral("cmbOutputFormat"));
  cmbImageType = control<QComboBox>(QStringLiteral("cmbImageType"));
  chbThickenImages = control<QCheckBox>(QStringLiteral("chbThickenImages"));
  txtOutputFilePath = control<QLineEdit>(QStringLiteral("txtOutputFilePath"));
  btnOutputFilePath = control<QPushButton>(QStringLiteral("btnOutputFilePath"));
  chbOutputTemporary = control<QCheckBox>(QStringLiteral("chbOutputTemporary"));
  txtReaderInfo = control<QLineEdit>(QStringLiteral("txtReaderInfo"));
  txtAuthor = control<QLineEdit>(QStringLiteral("txtAuthor"));
  txtTitle = control<QLineEdit>(QStringLiteral("txtTitle"));
  chbLimitPages = control<QCheckBox>(QStringLiteral("chbLimitPages"));
  txtLimitPagesRange = control<QLineEdit>(QStringLiteral("txtLimitPagesRange"));
  chbGenerateTableOfContents = control<QCheckBox>(QStringLiteral("chbGenerateTableOfContents"));
  cmbFramesOrientation = control<QComboBox>(QStringLiteral("cmbFramesOrientation"));
  cmbFramesScaling = control<QComboBox>(QStringLiteral("cmbFramesScaling"));
  chbSkipEmptyFrames = control<QCheckBox>(QStringLiteral("chbSkipEmptyFrames"));
  buttonBox = control<QDialogButtonBox>(QStringLiteral("buttonBox"));
}

void CropController::postInitialize(QWidget* stage) {
  AbstractJFXController::postInitialize(stage);
  stage->setWindowTitle(getMessage("@crop.title"));
  if (stage->layout() != nullptr) stage->layout()->setSizeConstraint(QLayout::SetFixedSize);

  // The combo boxes are filled before installRules() connects to them, so filling them cannot run
  // onOutputFormatChanged() and rewrite the output path.
  zef::addEnumItems(cmbOutputFormat, EnumTraits<CropData::OutputFormat>::info());
  zef::addEnumItems(cmbImageType, EnumTraits<CropData::ImageType>::info());
  zef::addEnumItems(cmbFramesOrientation, EnumTraits<CropData::FramesOrientation>::info());
  zef::addEnumItems(cmbFramesScaling, EnumTraits<CropData::FramesScaling>::info());

  installRules();
  wireButtons();
}

void CropController::installRules() {
  // The image type matters only for EPUB; with another format, or none selected, its combo box is
  // disabled.
  auto* epub = new ObservableBoolean(
      [this] { return selected<CropData::OutputFormat>(cmbOutputFormat) == CropData::OutputFormat::EPUB; }, this);
  epub->watch(cmbOutputFormat, &QComboBox::currentIndexChanged);
  enableWhile(cmbImageType, epub);

  // Builds on the condition above and watches it as well as the combo box, since either can change
  // the answer. EPUB with COLOR gives false, EPUB with another image type gives true, and PDF
  // gives false whatever the type. An unselected image type also counts as not COLOR.
  auto* thicken = new ObservableBoolean(
      [this, epub] { return epub->get() && selected<CropData::ImageType>(cmbImageType) != CropData::ImageType::COLOR; },
      this);
  thicken->watch(epub).watch(cmbImageType, &QComboBox::currentIndexChanged);
  enableWhile(chbThickenImages, thicken);

  // One condition drives three things: while the output is temporary, the path field and its
  // button are disabled and the path is not required.
  auto* notTemporary = new ObservableBoolean([this] { return !chbOutputTemporary->isChecked(); }, this);
  notTemporary->watch(chbOutputTemporary, &QCheckBox::toggled);
  enableWhile(txtOutputFilePath, notTemporary);
  enableWhile(btnOutputFilePath, notTemporary);
  requiredIf(txtOutputFilePath, notTemporary);

  auto* limitPages = new ObservableBoolean([this] { return chbLimitPages->isChecked(); }, this);
  limitPages->watch(chbLimitPages, &QCheckBox::toggled);
  enableWhile(txtLimitPagesRange, limitPages);
  // The range is checked only while Limit pages is ticked, so leftover text in the disabled field
  // cannot block the dialog. The lambdas read pagesCount when they run, so a later edit() with
  // another count needs no new rule.
  validateIf(
      txtLimitPagesRange, true, [this](const QVariant& value) { return isValidPagesRange(value.toString()); },
      [this] { return getMessage("@validation.pagesRange", pagesCount); }, limitPages);

  // The predicate gets the raw item value, so it tests the type before reading the ordinal; an
  // empty selection shows no hint.
  info(
      cmbOutputFormat,
      [](const QVariant& value) {
        return value.metaType() == QMetaType::fromType<EnumValue>() &&
               value.value<EnumValue>().ordinal == static_cast<int>(CropData::OutputFormat::EPUB);
      },
      [this] { return getMessage("@crop.info.epubOutputFormat"); });
  info(txtReaderInfo, [this] { return getMessage("@crop.info.readerSettings"); });

  connect(cmbOutputFormat, &QComboBox::currentIndexChanged, this, &CropController::onOutputFormatChanged);
  connect(btnOutputFilePath, &QPushButton::clicked, this, &CropController::onOutputFilePath);
}

// Gives each button its own closing result, which the caller reads to decide what to do next.
// button() returns null for a standard button the box lacks, so the form has to define Cancel, Ok
// and Apply; Crop is added here.
void CropController::wireButtons() {
  QPushButton* cancel = buttonBox->button(QDialogButtonBox::Cancel);
  QPushButton* cropAndOpen = buttonBox->button(QDialogButtonBox::Ok);
  QPushButton* apply = buttonBox->button(QDialogButtonBox::Apply);
  QPushButton* crop = buttonBox->addButton(zef::escapeMnemonics(getMessage("@crop.button.crop")), QDialogButtonBox::AcceptRole);
  // Keeps Enter from pressing Crop when the focus moves to it, as an auto-default button in a
  // dialog would allow.
  crop->setAutoDefault(false);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  cropAndOpen->setObjectName(QStringLiteral("btnCropAndOpen"));
  crop->setObjectName(QStringLiteral("btnCrop"));
  apply->setObjectName(QStringLiteral("btnApply"));
  // Qt takes a single ampersand in a button text as a mnemonic mark, so the label is escaped to
  // show it literally.
  cropAndOpen->setText(zef::escapeMnemonics(getMessage("@crop.button.cropAndOpen")));

  validationSupport.disableWhileInvalid(cropAndOpen);
  validationSupport.disableWhileInvalid(apply);
  // A temporary file disappears with the process: only Crop & Open makes sense for it.
  auto* allowed = new ObservableBoolean(
      [this] { return !validationSupport.isInvalid() && !chbOutputTemporary->isChecked(); }, this);
  // Both inputs are watched because either can change the answer. With valid fields and a
  // temporary output, Crop is disabled while Crop & Open and Apply stay enabled.
  allowed->watch(validationSupport.invalidProperty()).watch(chbOutputTemporary, &QCheckBox::toggled);
  enableWhile(crop, allowed);
  // Kept so that the destructor can delete the condition before the base class is torn down.
  cropAllowed = allowed;

  connect(cancel, &QPushButton::clicked, this, [this] { closeWithResult(ButtonType::CANCEL); });
  connect(cropAndOpen, &QPushButton::clicked, this, [this] { closeWithResult(ButtonType::OK); });
  connect(crop, &QPushButton::clicked, this, [this] { closeWithResult(ButtonType::FINISH); });
  // Apply has no closing role in a button box; it closes like the others.
  connect(apply, &QPushButton::clicked, this, [this] { closeWithResult(ButtonType::APPLY); });
}

// Adapts the current path to the newly selected format; with nothing selected the path stays as it
// is.
void CropController::onOutputFormatChanged() {
  const std::optional<CropData::OutputFormat> format = selected<CropData::OutputFormat>(cmbOutputFormat);
  if (!format) return;
  txtOutputFilePath->setText(
      QString::fromStdString(CropDialogText::outputFilePathFor(txtOutputFilePath->text().toStdString(), *format)));
}

void CropController::onOutputFilePath() {
  // PDF stands in when no format is selected, so the chooser still gets a filter and an extension.
  const CropData::OutputFormat format =
      selected<CropData::OutputFormat>(cmbOutputFormat).value_or(CropData::OutputFormat::PDF);
  const QString extension = QString::fromStdString(CropDialogText::extensionOf(format));
  const zef::ExtensionFilter filter = format == CropData::OutputFormat::EPUB
                                          ? createExtensionFilter("@extensionFilter.epubDocument", extension)
                                          : createExtensionFilter("@crop.extensionFilter.pdfDocument", extension);
  const QString current = txtOutputFilePath->text();
  QString folder;
  QString fileName;
  // A blank path leaves folder and name empty. Otherwise the path is split: /books/out.pdf gives
  // the folder /books and the name out.pdf, and a relative path is resolved against the working
  // directory.
  if (!current.trimmed().isEmpty()) {
    const QFileInfo info(current);
    folder = info.absolutePath();
    fileName = info.fileName();
  }
  // The filter gets the extension whole, while the last argument goes without its first character,
  // so .pdf would be passed as pdf.
  const std::optional<QString> chosen = zef::FileChooser::instance().showSaveDialog(
      getStage(), getMessage("@crop.title.outputFile"), folder, fileName, {filter}, extension.mid(1));
  if (chosen) txtOutputFilePath->setText(QDir::toNativeSeparators(*chosen));
}

// Valid means that PagesRange::valueOf() accepts the text without throwing. edit() parses with the
// same function and the same count, so the check and the final conversion agree.
bool CropController::isValidPagesRange(const QString& text) const {
  try {
    PagesRange::valueOf(text.toStdString(), pagesCount);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::shared_ptr<CropData> CropController::edit(QWidget* owner, const CropData* cropData,
                                               const ReaderSettings* readerSettings, std::int32_t pagesCount) {
  ObjectUtils::requireNonNull(owner, "owner");
  ObjectUtils::requireNonNull(cropData, "cropData");
  ObjectUtils::requireNonNull(readerSettings, "readerSettings");
  this->pagesCount = pagesCount;
  // Has to come before any use of the controls, whose pointers are null until initialize() has
  // run.
  getRoot();

  // Declared before the binder, so that the binder (closed on every way out) goes first.
  std::shared_ptr<CropData> copy = cropData->clone();
  zef::BeanBinder binder(copy.get());
  binder.bind(cmbOutputFormat, QStringLiteral("outputFormat"));
  binder.bind(cmbImageType, QStringLiteral("imageType"));
  binder.bind(chbThickenImages, QStringLiteral("thickenImages"));
  binder.bind(txtOutputFilePath, QStringLiteral("outputFilePath"));
  binder.bind(chbOutputTemporary, QStringLiteral("outputTemporary"));
  binder.bind(txtAuthor, QStringLiteral("author"));
  binder.bind(txtTitle, QStringLiteral("title"));
  binder.bind(chbLimitPages, QStringLiteral("limitPages"));
  binder.bind(chbGenerateTableOfContents, QStringLiteral("generateTableOfContents"));
  binder.bind(cmbFramesOrientation, QStringLiteral("framesOrientation"));
  binder.bind(cmbFramesScaling, QStringLiteral("framesScaling"));
  binder.bind(chbSkipEmptyFrames, QStringLiteral("skipEmptyFrames"));
  txtReaderInfo->setText(QString::fromStdString(CropDialogText::readerInfo(*readerSettings)));
  // Puts the cursor at the start, so that a text longer than the field shows its beginning.
  txtReaderInfo->setCursorPosition(0);
  // The range is not bound, because half-typed text need not be a range; it is shown as text here
  // and parsed after closing. A missing range gives an empty field.
  const std::shared_ptr<PagesRange>& range = copy->getLimitPagesRange();
  txtLimitPagesRange->setText(range ? QString::fromStdString(range->toString()) : QString());

  // Checks the values just loaded against the current page count before the user sees them.
  validationSupport.revalidate();
  open(owner, true);

  const std::optional<ButtonType> result = getCloseResult();
  if (!result || zef::isCancelButton(*result)) return nullptr;
  // Without Limit pages the range text is dropped and the copy keeps its range.
  if (copy->isLimitPages()) {
    // Parsing should not throw here: the buttons that lead to this point are disabled while the
    // range text is invalid.
    copy->setLimitPagesRange(
        std::make_shared<PagesRange>(PagesRange::valueOf(txtLimitPagesRange->text().toStdString(), pagesCount)));
  }
  // Ends the bindings before the copy is handed out, so later use of the controls does not reach
  // the caller's object.
  binder.close();
  return copy;
}

}  // namespace folivex::tool
