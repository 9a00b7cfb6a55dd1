/*
 * Keeps an entry for each registered control with its validator, its last result and the look it
 * had before being marked. A change signal reaches onControlChanged, which identifies the sender,
 * runs its validator on the value from valueOf, stores the result and redraws the mark. Each such
 * pass ends in updateInvalid, which derives the form-wide flag from the stored results and
 * announces the change. Lookups return pointers into the entry vector, so a validator must not
 * register controls or destroy registered ones while it runs.
 */
#include "zef/ValidationSupport.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <algorithm>

namespace folivex::zef {

namespace {

// The words must match the property values in the selectors of DECORATION_STYLE, because decorate
// stores them in that property.
const char* severityName(Severity severity) {
  switch (severity) {
    case Severity::ERROR:
      return "error";
    case Severity::WARNING:
      return "warning";
    case Severity::INFO:
      return "info";
  }
  return "";
}

// Bound to the control by a property selector, so that the rule does not spill over to
// the control's children (a combo box's popup list, for one).
const QString DECORATION_STYLE = QStringLiteral(
    "\n*[folivexValidation=\"error\"] { border: 1px solid #d32f2f; }"
    "\n*[folivexValidation=\"warning\"] { border: 1px solid #f0a30a; }"
    "\n*[folivexValidation=\"info\"] { border: 1px solid #1e90ff; }");

}  // namespace

ValidationResult ValidationResult::fromMessage(QWidget* control, Severity severity, const QString& text) {
  ValidationResult result;
  result.add(control, severity, text);
  return result;
}

void ValidationResult::add(QWidget* control, Severity severity, const QString& text) {
  messages_.push_back(ValidationMessage{control, severity, text});
}

// Appends the other messages after the own ones and returns this object for chaining.
ValidationResult& ValidationResult::combine(const ValidationResult& other) {
  messages_.insert(messages_.end(), other.messages_.begin(), other.messages_.end());
  return *this;
}

// Warnings and infos do not count, so a control can be marked while the form stays valid.
bool ValidationResult::hasErrors() const {
  return std::any_of(messages_.begin(), messages_.end(),
                     [](const ValidationMessage& m) { return m.severity == Severity::ERROR; });
}

ValidationSupport::ValidationSupport(QObject* parent) : QObject(parent) {}

ValidationSupport::~ValidationSupport() = default;

// The returned pointer holds only until an entry is added or removed.
ValidationSupport::Entry* ValidationSupport::find(const QWidget* control) {
  for (Entry& entry : entries_) {
    if (entry.control == control) return &entry;
  }
  return nullptr;
}

const ValidationSupport::Entry* ValidationSupport::find(const QWidget* control) const {
  return const_cast<ValidationSupport*>(this)->find(control);
}

void ValidationSupport::registerValidator(QWidget* control, bool required, Validator validator) {
  Entry* entry = find(control);
  // The original look is saved and the signals are connected only on first registration. Doing it
  // again would save the marked style sheet as the original and run the validator twice per
  // change.
  if (entry == nullptr) {
    Entry fresh;
    fresh.control = control;
    fresh.originalStyleSheet = control->styleSheet();
    fresh.originalToolTip = control->toolTip();
    entries_.push_back(std::move(fresh));
    entry = &entries_.back();
    watchControl(control);
    connect(control, &QObject::destroyed, this, [this, control] {
      // The guarded pointer is already null when destroyed is emitted, so the null test finds the
      // entry. The captured address is only compared, never dereferenced. Recomputing the flag
      // afterwards keeps errors of a vanished control from blocking the form.
      std::erase_if(entries_, [control](const Entry& e) { return e.control == nullptr || e.control == control; });
      updateInvalid();
    });
  }
  entry->required = required;
  entry->validator = std::move(validator);
  validate(*entry);
  updateInvalid();
}

// Stores the flag only: nothing is validated again, and validators are not handed it. An
// unregistered control is ignored.
void ValidationSupport::setRequired(QWidget* control, bool required) {
  if (Entry* entry = find(control)) entry->required = required;
}

bool ValidationSupport::isRequired(QWidget* control) const {
  const Entry* entry = find(control);
  return entry != nullptr && entry->required;
}

void ValidationSupport::revalidate() {
  // The flag is computed once after the loop, so listeners get one validationResultChanged for the
  // whole form.
  for (Entry& entry : entries_) validate(entry);
  updateInvalid();
}

void ValidationSupport::revalidate(QWidget* control) {
  if (Entry* entry = find(control)) {
    validate(*entry);
    updateInvalid();
  }
}

void ValidationSupport::disableWhileInvalid(QWidget* widget) {
  widget->setEnabled(!isInvalid());
  // The widget is the context of the connection, which therefore ends when the widget is
  // destroyed.
  connect(&invalid_, &ObservableBoolean::changed, widget, [widget](bool invalid) { widget->setEnabled(!invalid); });
}

ValidationResult ValidationSupport::getValidationResult() const {
  ValidationResult all;
  for (const Entry& entry : entries_) all.combine(entry.result);
  return all;
}

std::vector<ValidationMessage> ValidationSupport::getMessages(const QWidget* control) const {
  const Entry* entry = find(control);
  return entry == nullptr ? std::vector<ValidationMessage>{} : entry->result.getMessages();
}

QVariant ValidationSupport::valueOf(const QWidget* control) {
  if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
    if (combo->currentIndex() < 0) return {};
    const QVariant data = combo->currentData();
    // Item data wins over the displayed text, which serves only items without data.
    return data.isValid() ? data : QVariant(combo->currentText());
  }
  if (const auto* edit = qobject_cast<const QLineEdit*>(control)) return edit->text();
  if (const auto* text = qobject_cast<const QPlainTextEdit*>(control)) return text->toPlainText();
  if (const auto* button = qobject_cast<const QAbstractButton*>(control)) return button->isChecked();
  if (const auto* spin = qobject_cast<const QSpinBox*>(control)) return spin->value();
  if (const auto* spin = qobject_cast<const QDoubleSpinBox*>(control)) return spin->value();
  // Other widgets give the property their class marks as its user property, such as the date of a
  // QDateEdit.
  const QMetaProperty user = control->metaObject()->userProperty();
  return user.isValid() ? user.read(control) : QVariant();
}

// Follows the same order of types as valueOf, so the watched signal belongs to the value that is
// read. A widget whose user property has no notify signal is not watched and needs an explicit
// revalidate.
void ValidationSupport::watchControl(QWidget* control) {
  if (auto* combo = qobject_cast<QComboBox*>(control)) {
    connect(combo, &QComboBox::currentIndexChanged, this, &ValidationSupport::onControlChanged);
    connect(combo, &QComboBox::editTextChanged, this, &ValidationSupport::onControlChanged);
  } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    connect(edit, &QLineEdit::textChanged, this, &ValidationSupport::onControlChanged);
  } else if (auto* text = qobject_cast<QPlainTextEdit*>(control)) {
    connect(text, &QPlainTextEdit::textChanged, this, &ValidationSupport::onControlChanged);
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    connect(button, &QAbstractButton::toggled, this, &ValidationSupport::onControlChanged);
  } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
    connect(spin, &QSpinBox::valueChanged, this, &ValidationSupport::onControlChanged);
  } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(control)) {
    connect(spin, &QDoubleSpinBox::valueChanged, this, &ValidationSupport::onControlChanged);
  } else {
    const QMetaProperty user = control->metaObject()->userProperty();
    if (user.isValid() && user.hasNotifySignal()) {
      // The notify signal is known only at run time, so the slot is looked up by its signature
      // text. Renaming onControlChanged or moving it out of the slots section would break this
      // lookup.
      const int slot = metaObject()->indexOfSlot("onControlChanged()");
      connect(control, user.notifySignal(), this, metaObject()->method(slot));
    }
  }
}

void ValidationSupport::onControlChanged() {
  // The sender is known only while a signal is being delivered; a direct call does nothing.
  if (auto* control = qobject_cast<QWidget*>(sender())) revalidate(control);
}

void ValidationSupport::validate(Entry& entry) {
  if (entry.control == nullptr) return;
  // An entry without a validator gets an empty result, which also clears its mark.
  entry.result = entry.validator ? entry.validator(entry.control, valueOf(entry.control)) : ValidationResult();
  decorate(entry);
}

// Style sheet and tooltip are always rebuilt from the copies taken at registration, so marks do
// not pile up. The minimum height is saved later, when an unmarked control gets its mark.
void ValidationSupport::decorate(Entry& entry) {
  QWidget* control = entry.control;
  const auto& messages = entry.result.getMessages();
  if (messages.empty()) {
    if (entry.decorated) {
      // An invalid QVariant removes the dynamic property.
      control->setProperty("folivexValidation", QVariant());
      control->setStyleSheet(entry.originalStyleSheet);
      control->setToolTip(entry.originalToolTip);
      control->setMinimumHeight(entry.originalMinimumHeight);
      entry.decorated = false;
    }
    return;
  }
  Severity worst = Severity::INFO;
  QStringList texts;
  for (const ValidationMessage& message : messages) {
    // ERROR is declared first and compares lowest, so the minimum is the worst: INFO and WARNING
    // together give WARNING. Reordering the enum would change the border colour.
    worst = std::min(worst, message.severity);
    texts << message.text;
  }
  // The mark's thin border would make a field or box of fixed height lower than the style's own
  // frame, and the rows around it would move: it keeps the height it had unmarked.
  if (!entry.decorated) {
    // Read only while unmarked, since a marked control may already have the raised minimum. With a
    // minimum of 0 and a size hint of 24, it stays at 24 while marked and returns to 0 afterwards.
    entry.originalMinimumHeight = control->minimumHeight();
    if (control->sizePolicy().verticalPolicy() == QSizePolicy::Fixed) {
      control->setMinimumHeight(std::max(entry.originalMinimumHeight, control->sizeHint().height()));
    }
  }
  control->setProperty("folivexValidation", QString::fromLatin1(severityName(worst)));
  // Setting the style sheet again makes Qt re-read the property selector.
  control->setStyleSheet(entry.originalStyleSheet + DECORATION_STYLE);
  control->setToolTip(texts.join(QLatin1Char('\n')));
  entry.decorated = true;
}

void ValidationSupport::updateInvalid() {
  const bool invalid = std::any_of(entries_.begin(), entries_.end(),
                                   [](const Entry& entry) { return entry.control != nullptr && entry.result.hasErrors(); });
  // Set before the signal, so a listener that calls isInvalid sees the new value. The signal is
  // sent even when the flag stays the same, because the messages may differ.
  invalid_.set(invalid);
  emit validationResultChanged();
}

}  // namespace folivex::zef

