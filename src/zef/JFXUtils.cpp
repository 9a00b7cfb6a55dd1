/*
 * Builds and runs the modal message box, and holds the helpers that ask for one through the
 * DialogService in use. A button click stores its type in result_ and ends the dialog; Esc and the
 * title bar go through reject, which stores a result only if closing without a click is allowed.
 * showAndWait then returns result_, so the dialog code that exec yields plays no part.
 */
#include "zef/JFXUtils.h"

#include "zef/DialogService.h"
#include "zef/FocusedButtonEnter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "zef/lang/ObjectUtils.h"

namespace folivex::zef {

namespace {

QStyle::StandardPixmap alertIcon(AlertType type) {
  switch (type) {
    case AlertType::CONFIRMATION:
      return QStyle::SP_MessageBoxQuestion;
    case AlertType::ERROR:
      return QStyle::SP_MessageBoxCritical;
    case AlertType::WARNING:
      return QStyle::SP_MessageBoxWarning;
  }
  return QStyle::SP_MessageBoxInformation;
}

bool isDefaultButton(ButtonType type) {
  return type == ButtonType::OK || type == ButtonType::YES || type == ButtonType::APPLY || type == ButtonType::FINISH;
}

}  // namespace

QString alertTitle(AlertType type) {
  switch (type) {
    case AlertType::CONFIRMATION:
      return QStringLiteral("Confirmation");
    case AlertType::ERROR:
      return QStringLiteral("Error");
    case AlertType::WARNING:
      return QStringLiteral("Warning");
  }
  return {};
}

AlertDialog::AlertDialog(AlertType type, const std::vector<ButtonType>& buttons, const QString& text)
    : QDialog(nullptr), type_(type) {
  setWindowTitle(alertTitle(type));
  setWindowIcon(style()->standardIcon(alertIcon(type)));
  setSizeGripEnabled(true);

  auto* icon = new QLabel;
  icon->setPixmap(style()->standardIcon(alertIcon(type)).pixmap(48, 48));
  icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

  // Plain text: exception messages may hold '<' and must show as they are.
  label_ = new QLabel(text);
  label_->setObjectName(QStringLiteral("alertText"));
  label_->setTextFormat(Qt::PlainText);
  label_->setWordWrap(true);
  label_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* scroll = new QScrollArea;
  scroll->setWidget(label_);
  // The label follows the width of the scroll area and wraps there, so long text scrolls instead
  // of stretching the box.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);

  auto* content = new QHBoxLayout;
  content->addWidget(icon);
  content->addWidget(scroll, 1);

  // The buttons in exactly the order given (QDialogButtonBox would reorder them per platform).
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  bool defaultSet = false;
  for (ButtonType buttonType : buttons) {
    auto* button = new QPushButton(buttonText(buttonType));
    // Push buttons in a QDialog are auto-default, and a focused one would take over as default;
    // switched off, the default stays where the next lines put it.
    button->setAutoDefault(false);
    // The first match wins: YES, NO, APPLY makes YES the default, not APPLY. A box with only CLOSE
    // has no default.
    if (!defaultSet && isDefaultButton(buttonType)) {
      button->setDefault(true);
      defaultSet = true;
    }
    connect(button, &QPushButton::clicked, this, [this, buttonType] {
      result_ = buttonType;
      // Accepted even for a cancel button: done skips reject and its check, and result_ carries
      // the answer.
      done(QDialog::Accepted);
    });
    row->addWidget(button);
    buttons_.emplace_back(buttonType, button);
  }

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(content, 1);
  layout->addLayout(row);
  resize(512, 256);
}

std::optional<ButtonType> AlertDialog::showAndWait() {
  setWindowModality(Qt::ApplicationModal);
  exec();
  return result_;
}

// Returns the first match if a type was given twice, and nullptr if the box has no such button.
QPushButton* AlertDialog::button(ButtonType type) const {
  const auto it = std::find_if(buttons_.begin(), buttons_.end(), [type](const auto& entry) { return entry.first == type; });
  return it == buttons_.end() ? nullptr : it->second;
}

QString AlertDialog::text() const { return label_->text(); }

// Decides whether closing without a click is allowed and what it counts as. The first cancel-type
// button gives the result: YES, NO, CANCEL closes as CANCEL. A lone button of another type, such
// as OK, allows it with no result. YES and NO together refuse, so the user has to pick.
// closeResult is written only when true is returned.
bool AlertDialog::closableWithoutButton(std::optional<ButtonType>* closeResult) const {
  for (const auto& [type, button] : buttons_) {
    if (isCancelButton(type)) {
      *closeResult = type;
      return true;
    }
  }
  if (buttons_.size() == 1) {
    *closeResult = std::nullopt;
    return true;
  }
  return false;
}

void AlertDialog::closeEvent(QCloseEvent* event) {
  std::optional<ButtonType> closeResult;
  if (!closableWithoutButton(&closeResult)) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void AlertDialog::keyPressEvent(QKeyEvent* event) {
  // Other keys go to QDialog, which sends Esc to reject and Enter to the default button.
  if (!pressFocusedButton(*this, event)) QDialog::keyPressEvent(event);
}

// Esc, and the title-bar close through QDialog::closeEvent.
void AlertDialog::reject() {
  std::optional<ButtonType> closeResult;
  if (!closableWithoutButton(&closeResult)) return;
  result_ = closeResult;
  QDialog::reject();
}

std::optional<ButtonType> JFXUtils::showAlert(AlertType type, const std::vector<ButtonType>& buttons,
                                              const std::string& text) {
  return DialogService::instance().showAlert(type, buttons, text);
}

void JFXUtils::requireSource(const MessageSource* messageSource) {
  lang::ObjectUtils::requireNonNull(messageSource, "messageSource");
}

// YES is true and CANCEL is nothing; NO, CLOSE and a box closed without a button all give false.
std::optional<bool> JFXUtils::confirmResult(std::optional<ButtonType> result) {
  if (result == ButtonType::CANCEL) return std::nullopt;
  return result == ButtonType::YES;
}

}  // namespace folivex::zef
