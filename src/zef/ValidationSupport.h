#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <vector>

#include "zef/ObservableBoolean.h"

namespace folivex::zef {

enum class Severity { ERROR, WARNING, INFO };

struct ValidationMessage {
  QWidget* control = nullptr;
  Severity severity = Severity::ERROR;
  QString text;
};

// The messages of one validation: none when the value is fine.
class ValidationResult {
 public:
  ValidationResult() = default;
  static ValidationResult fromMessage(QWidget* control, Severity severity, const QString& text);

  void add(QWidget* control, Severity severity, const QString& text);
  ValidationResult& combine(const ValidationResult& other);

  const std::vector<ValidationMessage>& getMessages() const { return messages_; }
  bool hasErrors() const;
  bool isEmpty() const { return messages_.empty(); }

 private:
  std::vector<ValidationMessage> messages_;
};

// Checks a control's current value (see ValidationSupport::valueOf).
using Validator = std::function<ValidationResult(QWidget* control, const QVariant& value)>;

// The validators of one form: one per control, run again whenever its control changes (and
// whenever revalidate is called, which the validators' conditions do when they flip). The
// messages show on the control: a coloured border for the worst severity and the texts as its
// tooltip. The form is invalid while any error-level message stands; OK buttons follow
// invalidProperty().
class ValidationSupport : public QObject {
  Q_OBJECT

 public:
  explicit ValidationSupport(QObject* parent = nullptr);
  ~ValidationSupport() override;

  // Registers (or replaces) the validator of control, marks it required or not, and
  // validates it at once.
  void registerValidator(QWidget* control, bool required, Validator validator);
  void setRequired(QWidget* control, bool required);
  bool isRequired(QWidget* control) const;

  void revalidate();
  void revalidate(QWidget* control);

  bool isInvalid() const { return invalid_.get(); }
  ObservableBoolean* invalidProperty() { return &invalid_; }
  // Keeps widget disabled while the form is invalid.
  void disableWhileInvalid(QWidget* widget);

  // Every current message, in the order the controls were registered.
  ValidationResult getValidationResult() const;
  std::vector<ValidationMessage> getMessages(const QWidget* control) const;

  // A control's value as validators see it: the text of a line edit, the checked state of a
  // button, the value of a spin box, the selected item's data (or text) of a combo box, and
  // no value at all (an invalid QVariant) for a combo box without selection.
  static QVariant valueOf(const QWidget* control);

 signals:
  void validationResultChanged();

 private slots:
  void onControlChanged();

 private:
  struct Entry {
    QPointer<QWidget> control;
    bool required = false;
    Validator validator;
    ValidationResult result;
    QString originalStyleSheet;
    QString originalToolTip;
    int originalMinimumHeight = 0;
    bool decorated = false;
  };

  Entry* find(const QWidget* control);
  const Entry* find(const QWidget* control) const;
  void watchControl(QWidget* control);
  void validate(Entry& entry);
  void decorate(Entry& entry);
  void updateInvalid();

  std::vector<Entry> entries_;
  ObservableBoolean invalid_{false};
};

}  // namespace folivex::zef
