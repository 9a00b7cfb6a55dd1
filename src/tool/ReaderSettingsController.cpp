#include "tool/ReaderSettingsController.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <optional>

#include "zef/BeanBinder.h"
#include "zef/ObservableBoolean.h"
#include "zef/lang/JavaNumbers.h"
#include "zef/lang/ObjectUtils.h"

namespace folivex::tool {

using data::CropSettings;
using data::EnumTraits;
using zef::ButtonType;
using zef::ObservableBoolean;
using zef::lang::Decimal;
using zef::lang::EnumValue;
using zef::lang::ObjectUtils;

namespace {

// A value of the spinner as it shows it, as the record stores it. Its arrows add the step in
// binary (3.57 + 0.01 gives 3.5799999999999996), while the Part's spinners step in decimal: the
// value is taken at the spinner's own decimals, as it rounds a value set on it.
Decimal shownDecimal(double value, const QDoubleSpinBox* spinner) {
  return Decimal::parse(zef::lang::doubleToString(QString::number(value, 'f', spinner->decimals()).toDouble()));
}

// Record to spinner: the decimal's number; an absent one shows as the range's lower end.
zef::TypeConverter decimalToSpinner(const QDoubleSpinBox* spinner) {
  return [spinner](const QVariant& value) {
    return value.isValid() ? QVariant(value.value<Decimal>().toDouble()) : QVariant(spinner->minimum());
  };
}

// Spinner to record: the value as shown.
zef::TypeConverter spinnerToDecimal(const QDoubleSpinBox* spinner) {
  return [spinner](const QVariant& value) {
    return QVariant::fromValue(shownDecimal(value.toDouble(), spinner));
  };
}

// A spinner cannot show a value beyond its range or finer than two decimals. Where the stored
// value is not what the spinner shows, the copy takes the shown value, so that OK returns what
// the user saw; a value the spinner shows as it is keeps its stored scale (5.60 stays 5.60).
std::optional<Decimal> asShown(const std::optional<Decimal>& stored, const QDoubleSpinBox* spinner) {
  const Decimal shown = shownDecimal(spinner->value(), spinner);
  if (stored && stored->compareTo(shown) == 0) return stored;
  return shown;
}

int indexOfConstant(const QComboBox* combo, const zef::lang::EnumInfo& info, int ordinal) {
  return combo->findData(QVariant::fromValue(EnumValue{&info, ordinal}));
}

}  // namespace

ReaderSettingsController::ReaderSettingsController() = default;

ReaderSettingsController::~ReaderSettingsController() = default;

void ReaderSettingsController::initialize() {
  AbstractJFXController::initialize();
  cmbReaderType = control<QComboBox>(QStringLiteral("cmbReaderType"));
  txtReaderName = control<QLineEdit>(QStringLiteral("txtReaderName"));
  spnDisplayWidth = control<QDoubleSpinBox>(QStringLiteral("spnDisplayWidth"));
  spnDisplayHeight = control<QDoubleSpinBox>(QStringLiteral("spnDisplayHeight"));
  spnDisplayMargins = control<QDoubleSpinBox>(QStringLiteral("spnDisplayMargins"));
  cmbDisplayRotation = control<QComboBox>(QStringLiteral("cmbDisplayRotation"));
  spnDisplayDensity = control<QSpinBox>(QStringLiteral("spnDisplayDensity"));
  buttonBox = control<QDialogButtonBox>(QStringLiteral("buttonBox"));
  // Spinners change by their arrows and arrow keys only; their text is not typed.
  for (QAbstractSpinBox* spinner : std::initializer_list<QAbstractSpinBox*>{spnDisplayWidth, spnDisplayHeight,
                                                                            spnDisplayMargins, spnDisplayDensity}) {
    if (auto* edit = spinner->findChild<QLineEdit*>()) edit->setReadOnly(true);
  }
}

void ReaderSettingsController::postInitialize(QWidget* stage) {
  AbstractJFXController::postInitialize(stage);
  stage->setWindowTitle(getMessage("@readerSettings.title"));
  if (stage->layout() != nullptr) stage->layout()->setSizeConstraint(QLayout::SetFixedSize);

  zef::addEnumItems(cmbReaderType, EnumTraits<ReaderSettings::ReaderType>::info());
  zef::addEnumItems(cmbDisplayRotation, EnumTraits<CropSettings::Rotation>::info());

  auto* custom = new ObservableBoolean(
      [this] {
        const QVariant data = cmbReaderType->currentData();
        return data.metaType() == QMetaType::fromType<EnumValue>() &&
               data.value<EnumValue>().ordinal == static_cast<int>(ReaderSettings::ReaderType::CUSTOM);
      },
      this);
  custom->watch(cmbReaderType, &QComboBox::currentIndexChanged);
  txtReaderName->setReadOnly(!custom->get());
  connect(custom, &ObservableBoolean::changed, txtReaderName,
          [this](bool isCustom) { txtReaderName->setReadOnly(!isCustom); });
  required(txtReaderName);

  QPushButton* cancel = buttonBox->button(QDialogButtonBox::Cancel);
  QPushButton* ok = buttonBox->button(QDialogButtonBox::Ok);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  ok->setObjectName(QStringLiteral("btnOk"));
  validationSupport.disableWhileInvalid(ok);
  connect(cancel, &QPushButton::clicked, this, [this] { closeWithResult(ButtonType::CANCEL); });
  connect(ok, &QPushButton::clicked, this, [this] { closeWithResult(ButtonType::OK); });
}

void ReaderSettingsController::onReaderTypeSelected(int index) {
  if (index < 0) return;
  const QVariant data = cmbReaderType->itemData(index);
  if (data.metaType() != QMetaType::fromType<EnumValue>()) return;
  const EnumValue constant = data.value<EnumValue>();
  const auto type = static_cast<ReaderSettings::ReaderType>(constant.ordinal);
  txtReaderName->setText(type == ReaderSettings::ReaderType::CUSTOM ? QString()
                                                                    : QString::fromStdString(constant.title()));
  const std::shared_ptr<CropSettings> profile = ReaderSettings::readerCropSettings(type);
  if (!profile) return;
  // The margins stay the user's: a profile gives the screen, not how much of it to keep free.
  if (profile->getDisplayWidth()) spnDisplayWidth->setValue(profile->getDisplayWidth()->toDouble());
  if (profile->getDisplayHeight()) spnDisplayHeight->setValue(profile->getDisplayHeight()->toDouble());
  if (profile->getDisplayRotation()) {
    cmbDisplayRotation->setCurrentIndex(indexOfConstant(cmbDisplayRotation, EnumTraits<CropSettings::Rotation>::info(),
                                                        static_cast<int>(*profile->getDisplayRotation())));
  }
  spnDisplayDensity->setValue(profile->getDisplayDensity());
}

std::shared_ptr<ReaderSettings> ReaderSettingsController::edit(QWidget* owner, const ReaderSettings* readerSettings) {
  ObjectUtils::requireNonNull(owner, "owner");
  ObjectUtils::requireNonNull(readerSettings, "readerSettings");
  getRoot();

  // Declared before the binders, so that they (closed on every way out) go first.
  std::shared_ptr<ReaderSettings> copy = readerSettings->clone();
  // A configuration without a screen gets the standard one rather than no dialog at all.
  if (!copy->getCropSettings()) copy->setCropSettings(std::make_shared<CropSettings>());
  CropSettings& screen = *copy->getCropSettings();

  zef::BeanBinder readerBinder(copy.get());
  readerBinder.bind(cmbReaderType, QStringLiteral("readerType"));
  readerBinder.bind(txtReaderName, QStringLiteral("readerName"));
  // Added after the first selection, so that opening the dialog never takes a profile's values.
  connect(cmbReaderType, &QComboBox::currentIndexChanged, this, &ReaderSettingsController::onReaderTypeSelected);

  zef::BeanBinder screenBinder(&screen);
  screenBinder.bind(spnDisplayWidth, "value", QStringLiteral("displayWidth"), spinnerToDecimal(spnDisplayWidth),
                    decimalToSpinner(spnDisplayWidth));
  screenBinder.bind(spnDisplayHeight, "value", QStringLiteral("displayHeight"), spinnerToDecimal(spnDisplayHeight),
                    decimalToSpinner(spnDisplayHeight));
  screenBinder.bind(spnDisplayMargins, "value", QStringLiteral("displayMargins"), spinnerToDecimal(spnDisplayMargins),
                    decimalToSpinner(spnDisplayMargins));
  screenBinder.bind(cmbDisplayRotation, QStringLiteral("displayRotation"));
  screenBinder.bind(spnDisplayDensity, QStringLiteral("displayDensity"));
  screen.setDisplayWidth(asShown(screen.getDisplayWidth(), spnDisplayWidth));
  screen.setDisplayHeight(asShown(screen.getDisplayHeight(), spnDisplayHeight));
  screen.setDisplayMargins(asShown(screen.getDisplayMargins(), spnDisplayMargins));
  screen.setDisplayDensity(spnDisplayDensity->value());

  validationSupport.revalidate();
  open(owner, true);

  const std::optional<ButtonType> result = getCloseResult();
  if (!result || zef::isCancelButton(*result)) return nullptr;
  return copy;
}

}  // namespace folivex::tool
