#pragma once

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <spdlog/logger.h>

#include "zef/ButtonType.h"
#include "zef/HandlerBinding.h"
#include "zef/JFXConstants.h"
#include "zef/JFXUtils.h"
#include "zef/MessageArguments.h"
#include "zef/ObservableBoolean.h"
#include "zef/ValidationSupport.h"
#include "zef/ZEFUtils.h"

class QCloseEvent;
class QPushButton;
class QDialog;

namespace folivex::zef {

// A call made in a state that does not allow it (a second window for one controller).
class IllegalStateException : public std::logic_error {
 public:
  IllegalStateException() : std::logic_error("") {}
};

// A view that cannot be read, or that lacks its root or a control the controller needs.
class ViewLoadException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file-chooser filter: "PDF Document" with the pattern "*.pdf".
struct ExtensionFilter {
  QString description;
  QStringList patterns;
  // The form QFileDialog takes: "PDF Document (*.pdf)".
  QString toFilterString() const;
};

// The base of every window and dialog controller. The view is the Qt Designer file named after
// the concrete class ("folivex::tool::GroupController" loads ":/folivex/tool/fxml/GroupView.ui"),
// whose top-level widget must be named "root". The view loads at the first call that needs it
// (getRoot, control, assignStage, open): a base constructor cannot know the concrete class.
// Controls are found by object name, and a missing one fails at once.
//
// Lifecycle: constructed -> view loaded (initialize) -> put into a window (assignStage for the
// main window, open for a dialog), which calls postInitialize once, before the window shows ->
// shown -> closed, with the close result recorded. The title-bar close and Esc record CLOSE;
// closeWithResult records the given button. The window and the close result are never reset.
class AbstractJFXController : public QObject {
  Q_OBJECT

 public:
  AbstractJFXController();
  ~AbstractJFXController() override;

  // Naming rule: the simple class name with "Controller" replaced by "View"; a name without
  // that suffix is the view name as it is.
  virtual QString getViewName() const;
  virtual QString getFXMLFolder() const;
  virtual QString getFXMLPath() const;
  virtual QString getImageFolder() const;
  // The resource folder of the concrete class's namespace (":/folivex/tool").
  QString getClassFolder() const;
  QString getSimpleName() const;

  QWidget* getRoot();
  // The handler and image names of the view, as connected when it loaded (HandlerBinding).
  const std::vector<HandlerBinding::Binding>& getHandlerBindings() {
    ensureLoaded();
    return handlerBindings_;
  }
  // The window showing the view; nullptr until one is assigned.
  QWidget* getStage() const { return stage_; }

  // Puts the view into an existing window (the main window); the caller shows it.
  void assignStage(QWidget* stage, bool fullScreen);
  // Puts the view into a new dialog window over owner and shows it; with modal, blocks owner
  // and returns only when the window has closed.
  void open(QWidget* owner, bool modal);
  // Places the root in stage, sizes the window to the root's preferred size.
  virtual void configureStage(QWidget* stage, bool fullScreen);
  // Called once, when the root has been placed in its window and before that is shown; an
  // override calls the base first.
  virtual void postInitialize(QWidget* stage);

  void closeWithResult(ButtonType buttonType);
  void close();
  std::optional<ButtonType> getCloseResult() const { return closeResult_; }

  // The control of the view with this object name; ViewLoadException when it is missing or of
  // another kind.
  template <class T>
  T* control(const QString& name) {
    QWidget* root = getRoot();
    T* found = root->objectName() == name ? qobject_cast<T*>(root) : root->findChild<T*>(name);
    if (found == nullptr) throw ViewLoadException(missingControl(name, T::staticMetaObject.className()));
    return found;
  }

  // Messages: ZEFUtils::getMessage with this controller's message source.
  template <class... Args>
  QString getMessage(std::string_view keyOrPattern, const Args&... arguments) const {
    return QString::fromStdString(ZEFUtils::getMessage(messageSource, keyOrPattern, messageArgument(arguments)...));
  }

  // The standard dialogs with this controller's message source.
  template <class... Args>
  bool confirm(std::string_view keyOrPattern, const Args&... arguments) const {
    return JFXUtils::confirm(messageSource, keyOrPattern, arguments...);
  }
  template <class... Args>
  std::optional<bool> confirm(WithCancel withCancel, std::string_view keyOrPattern, const Args&... arguments) const {
    return JFXUtils::confirm(messageSource, withCancel, keyOrPattern, arguments...);
  }
  template <class... Args>
  std::optional<bool> confirmOpt(std::string_view keyOrPattern, const Args&... arguments) const {
    return JFXUtils::confirmOpt(messageSource, keyOrPattern, arguments...);
  }
  template <class... Args>
  void warning(std::string_view keyOrPattern, const Args&... arguments) const {
    JFXUtils::warning(messageSource, keyOrPattern, arguments...);
  }
  template <class... Args>
  bool warning(WithCancel withCancel, std::string_view keyOrPattern, const Args&... arguments) const {
    return JFXUtils::warning(messageSource, withCancel, keyOrPattern, arguments...);
  }
  // Logs the exception, then shows an error box of "\n\n" and the exception's message.
  void error(const std::exception& exception) const { error(&exception, std::nullopt); }
  template <class... Args>
  void error(std::string_view keyOrPattern, const Args&... arguments) const {
    error(static_cast<const std::exception*>(nullptr), std::optional<std::string_view>(keyOrPattern), arguments...);
  }
  // With an exception, logs it at error level, then shows the error box.
  template <class... Args>
  void error(const std::exception* exception, std::optional<std::string_view> keyOrPattern,
             const Args&... arguments) const {
    logException(exception);
    JFXUtils::error(messageSource, exception, keyOrPattern, arguments...);
  }

  ExtensionFilter createExtensionFilter(std::string_view keyOrPattern, const QString& extension) const;
  // The image getImageFolder() + "/" + name beside the controller's class; throws when missing.
  QPixmap loadImage(const QString& name) const;
  // Runs the function later on the UI thread; callable from any thread.
  static void submit(std::function<void()> runnable);

  // Validation. A test sees the control's value (ValidationSupport::valueOf); a message
  // supplier is asked for its text at every validation.
  using ValueTest = std::function<bool(const QVariant& value)>;
  using MessageSupplier = std::function<QString()>;

  // "Required" while the value is missing or blank.
  void required(QWidget* control);
  // The same, active while the condition holds; a missing value (a combo box without
  // selection) is reported even while it is not.
  void requiredIf(QWidget* control, ObservableBoolean* condition);
  // An error with the supplied message while test fails; required adds the blank check.
  void validate(QWidget* control, bool required, ValueTest test, MessageSupplier message);
  void validateIf(QWidget* control, bool required, ValueTest test, MessageSupplier message, ObservableBoolean* validate);
  // Info messages: always, or while test holds for the value.
  void info(QWidget* control, MessageSupplier message);
  void info(QWidget* control, ValueTest test, MessageSupplier message);
  // A warning while the condition holds.
  void warningIf(QWidget* control, MessageSupplier message, ObservableBoolean* condition);

  ValidationSupport& getValidationSupport() { return validationSupport; }

  // The logger named after the concrete class.
  std::shared_ptr<spdlog::logger> getLogger() const;

 protected:
  // Called right after the view has loaded; an override (fetching its controls) calls the base.
  virtual void initialize();
  // The user asks to close the window (title-bar close, or a close() of the window): called
  // after the close result has been recorded. event->ignore() keeps the window open, and so
  // does an exception (it passes on to the application's event guard).
  virtual void closeRequested(QCloseEvent* event);
  // Lets a view use widget classes of the application's own: return a new widget of className,
  // or nullptr for the standard ones.
  virtual QWidget* createCustomWidget(const QString& className, QWidget* parent, const QString& name);

  struct OkCancelButtons {
    QPushButton* ok;
    QPushButton* cancel;
  };
  // The OK and Cancel buttons of the view's button box "buttonBox": named "btnOk" and
  // "btnCancel" (a button box's buttons have no names of their own in a view, and tests find
  // them by these), OK the default, each closing the window with its own result.
  OkCancelButtons bindOkCancelButtons();

  ValidationSupport validationSupport;
  const MessageSource* const messageSource;

 private:
  class Loader;
  class StageDialog;

  void ensureLoaded();
  void runPostInitialize(QWidget* stage);
  void recordCloseRequest();
  void logException(const std::exception* exception) const;
  std::string missingControl(const QString& name, const char* typeName) const;
  void addRequiredValidator(QWidget* control, bool required, ValueTest test, MessageSupplier message,
                            ObservableBoolean* condition);
  void addMessageValidator(QWidget* control, Severity severity, ValueTest test, MessageSupplier message,
                           ObservableBoolean* condition);
  bool eventFilter(QObject* watched, QEvent* event) override;

  QPointer<QWidget> root_;
  QPointer<QWidget> stage_;
  QPointer<QDialog> ownStage_;
  bool loading_ = false;
  bool postInitialized_ = false;
  std::optional<ButtonType> closeResult_;
  std::vector<HandlerBinding::Binding> handlerBindings_;
  mutable std::shared_ptr<spdlog::logger> logger_;
};

}  // namespace folivex::zef
