#pragma once

#include <QDialog>
#include <QString>
#include <exception>
#include <optional>
#include <string_view>
#include <vector>

#include "zef/ButtonType.h"
#include "zef/MessageArguments.h"
#include "zef/ZEFUtils.h"

class QLabel;
class QPushButton;

namespace folivex::zef {

// The flag of the confirm and warning forms that may offer Cancel (a type of its own, so that a
// text argument can never be taken for it).
enum class WithCancel { NO, YES };

// The kinds of message box, each with its own window title and icon.
enum class AlertType { CONFIRMATION, ERROR, WARNING };

// "Confirmation", "Error", "Warning".
QString alertTitle(AlertType type);

// A message box that keeps the system's close rules, which QMessageBox does not (it turns a
// title-bar close of a Yes/No box into No): the title-bar close and Esc are accepted only when
// the box has a cancelling button (the result is that button) or a single button (no result);
// otherwise the user has to press one of the buttons.
class AlertDialog : public QDialog {
  Q_OBJECT

 public:
  AlertDialog(AlertType type, const std::vector<ButtonType>& buttons, const QString& text);

  // Shows the box modally for the whole application and returns the button that closed it.
  std::optional<ButtonType> showAndWait();

  std::optional<ButtonType> result() const { return result_; }
  QPushButton* button(ButtonType type) const;
  QString text() const;
  AlertType alertType() const { return type_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;

 private:
  bool closableWithoutButton(std::optional<ButtonType>* closeResult) const;

  AlertType type_;
  std::vector<std::pair<ButtonType, QPushButton*>> buttons_;
  QLabel* label_ = nullptr;
  std::optional<ButtonType> result_;
};

// The system's message boxes. All of them run on the UI thread, have no owner window and block
// in a nested event loop until answered. Texts follow the message rule of ZEFUtils::getMessage:
// "@key" or a pattern with its arguments. A missing message source or an unknown key fails
// before anything is shown.
class JFXUtils {
 public:
  JFXUtils() = delete;

  // Shows a box with exactly the given buttons, in order; returns the one that closed it.
  template <class... Args>
  static std::optional<ButtonType> alert(AlertType type, const std::vector<ButtonType>& buttons,
                                         const MessageSource* messageSource, const std::exception* exception,
                                         std::optional<std::string_view> keyOrPattern, const Args&... arguments) {
    return showAlert(type, buttons,
                     ZEFUtils::getMessage(messageSource, exception, keyOrPattern, messageArgument(arguments)...));
  }

  // Yes / No: true exactly for Yes.
  template <class... Args>
  static bool confirm(const MessageSource* messageSource, std::string_view keyOrPattern, const Args&... arguments) {
    requireSource(messageSource);
    return confirm(messageSource, WithCancel::NO, keyOrPattern, arguments...).value_or(false);
  }

  // Yes / No (/ Cancel with the flag): true for Yes, empty for Cancel, false otherwise.
  template <class... Args>
  static std::optional<bool> confirm(const MessageSource* messageSource, WithCancel withCancel, std::string_view keyOrPattern,
                                     const Args&... arguments) {
    std::vector<ButtonType> buttons{ButtonType::YES, ButtonType::NO};
    if (withCancel == WithCancel::YES) buttons.push_back(ButtonType::CANCEL);
    return confirmResult(alert(AlertType::CONFIRMATION, buttons, messageSource, nullptr, keyOrPattern, arguments...));
  }

  // Yes / No / Cancel.
  template <class... Args>
  static std::optional<bool> confirmOpt(const MessageSource* messageSource, std::string_view keyOrPattern,
                                        const Args&... arguments) {
    requireSource(messageSource);
    return confirm(messageSource, WithCancel::YES, keyOrPattern, arguments...);
  }

  // An error report with OK; with an exception its message follows the text after "\n\n".
  template <class... Args>
  static void error(const MessageSource* messageSource, const std::exception* exception,
                    std::optional<std::string_view> keyOrPattern, const Args&... arguments) {
    requireSource(messageSource);
    alert(AlertType::ERROR, {ButtonType::OK}, messageSource, exception, keyOrPattern, arguments...);
  }

  // A warning with OK.
  template <class... Args>
  static void warning(const MessageSource* messageSource, std::string_view keyOrPattern, const Args&... arguments) {
    requireSource(messageSource);
    warning(messageSource, WithCancel::NO, keyOrPattern, arguments...);
  }

  // A warning with Apply and Cancel (with the flag) or OK: false only when Cancel closed it.
  template <class... Args>
  static bool warning(const MessageSource* messageSource, WithCancel withCancel, std::string_view keyOrPattern,
                      const Args&... arguments) {
    const std::vector<ButtonType> buttons =
        withCancel == WithCancel::YES ? std::vector<ButtonType>{ButtonType::APPLY, ButtonType::CANCEL} : std::vector<ButtonType>{ButtonType::OK};
    const auto result = alert(AlertType::WARNING, buttons, messageSource, nullptr, keyOrPattern, arguments...);
    return result != ButtonType::CANCEL;
  }

  // Builds and shows the box for a resolved text.
  static std::optional<ButtonType> showAlert(AlertType type, const std::vector<ButtonType>& buttons,
                                             const std::string& text);

 private:
  static void requireSource(const MessageSource* messageSource);
  static std::optional<bool> confirmResult(std::optional<ButtonType> result);
};

}  // namespace folivex::zef
