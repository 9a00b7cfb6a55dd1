/*
 * Loads a controller's view, places it in one window, follows that window until it closes, and
 * registers validators for its controls. ensureLoaded builds the widget tree, binds handlers and
 * calls initialize; assignStage or open then places the root and runs postInitialize, which
 * installs the event filter that sees close events. stage_ is the window in use, and ownStage_ is
 * set only when open made it. A button overwrites closeResult_, while a close request fills it
 * only when it is empty.
 */
#include "zef/AbstractJFXController.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QMainWindow>
#include <QMetaObject>
#include <QPushButton>
#include <QUiLoader>
#include <QVBoxLayout>

#include "zef/FocusedButtonEnter.h"
#include "zef/ClassNames.h"
#include "zef/Logging.h"
#include "zef/lang/ObjectUtils.h"

namespace folivex::zef {

using lang::ObjectUtils;

// Asks the controller first, so that views can hold the application's own widget classes.
class AbstractJFXController::Loader : public QUiLoader {
 public:
  explicit Loader(AbstractJFXController& controller) : controller_(controller) {}

  QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override {
    if (QWidget* custom = controller_.createCustomWidget(className, parent, name)) {
      // Named here so that control() finds the widget even when an override of createCustomWidget
      // leaves the name unset.
      custom->setObjectName(name);
      return custom;
    }
    return QUiLoader::createWidget(className, parent, name);
  }

 private:
  AbstractJFXController& controller_;
};

// The window of a dialog controller. Esc and the title-bar close both end in reject(), which
// records CLOSE unless a button recorded its result before.
class AbstractJFXController::StageDialog : public QDialog {
 public:
  StageDialog(QWidget* owner, AbstractJFXController& controller) : QDialog(owner), controller_(&controller) {}

  void detach() { controller_ = nullptr; }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // A key that pressFocusedButton takes goes no further; the others reach QDialog, which turns
    // Esc into reject().
    if (!pressFocusedButton(*this, event)) QDialog::keyPressEvent(event);
  }

  void reject() override {
    // On a title-bar close the event filter has recorded the request already, and this second call
    // changes nothing.
    if (controller_ != nullptr) controller_->recordCloseRequest();
    QDialog::reject();
  }

 private:
  AbstractJFXController* controller_;
};

QString ExtensionFilter::toFilterString() const {
  return description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

AbstractJFXController::AbstractJFXController() : messageSource(&MessageSource::messages()) {}

AbstractJFXController::~AbstractJFXController() {
  // Only a dialog made by open is deleted here; a window given to assignStage belongs to its
  // caller and just loses the filter. Both pointers are QPointers, so a window that its parent has
  // already destroyed reads as null and is skipped.
  if (ownStage_ != nullptr) {
    auto* stage = static_cast<StageDialog*>(ownStage_.data());
    // The dialog must not call back into a controller that is being destroyed, so both ties are
    // cut before the delete.
    stage->detach();
    stage->removeEventFilter(this);
    delete stage;
  } else if (stage_ != nullptr) {
    stage_->removeEventFilter(this);
  }
  // A view that never reached a window is still ours.
  if (root_ != nullptr && root_->parent() == nullptr) delete root_.data();
}

QString AbstractJFXController::getSimpleName() const { return simpleTypeName(typeid(*this)); }

QString AbstractJFXController::getClassFolder() const { return resourceFolder(typeid(*this)); }

QString AbstractJFXController::getViewName() const {
  const QString name = getSimpleName();
  const QString suffix = QString::fromLatin1(JFXConstants::CONTROLLER_NAME_SUFFIX);
  if (!name.endsWith(suffix)) return name;
  return name.left(name.size() - suffix.size()) + QString::fromLatin1(JFXConstants::VIEW_NAME_SUFFIX);
}

QString AbstractJFXController::getFXMLFolder() const { return QString::fromLatin1(JFXConstants::DEFAULT_FXML_FOLDER); }

QString AbstractJFXController::getFXMLPath() const {
  return getClassFolder() + QLatin1Char('/') + getFXMLFolder() + QLatin1Char('/') + getViewName() +
         QString::fromLatin1(JFXConstants::VIEW_FILE_EXTENSION);
}

QString AbstractJFXController::getImageFolder() const {
  return QString::fromLatin1(JFXConstants::DEFAULT_IMAGE_FOLDER);
}

std::shared_ptr<spdlog::logger> AbstractJFXController::getLogger() const {
  // Created at first use, because in the base constructor typeid would still name the base class.
  if (!logger_) logger_ = logger(getSimpleName().toStdString());
  return logger_;
}

QWidget* AbstractJFXController::getRoot() {
  ensureLoaded();
  return root_;
}

void AbstractJFXController::ensureLoaded() {
  // root_ stays null while the file is being read, so a call that comes back here from
  // createCustomWidget returns instead of loading again. getRoot() gives nullptr at that point, so
  // createCustomWidget must not ask for controls.
  if (root_ != nullptr || loading_) return;
  loading_ = true;
  // Clears the flag on a throw as well, so that a failed load can be tried again.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{loading_};

  const QString path = getFXMLPath();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw ViewLoadException("Failed to load view '" + path.toStdString() + "': " + file.errorString().toStdString());
  }
  Loader loader(*this);
  std::unique_ptr<QWidget> widget(loader.load(&file, nullptr));
  if (!widget) {
    throw ViewLoadException("Failed to load view '" + path.toStdString() + "': " + loader.errorString().toStdString());
  }
  if (widget->objectName() != QLatin1String("root")) {
    throw ViewLoadException("View '" + path.toStdString() + "' has no element named 'root'");
  }
  // Set before the binding and initialize(), because control() calls getRoot(), which must find
  // the view present. Until here the unique_ptr deletes the widget if a check fails.
  root_ = widget.release();
  try {
    // Handlers and images first: initialize() may rely on both, and a view naming a handler
    // or an image that does not exist must not open.
    handlerBindings_ = HandlerBinding::bind(root_, this, getViewName(), [this](const QString& name) { return loadImage(name); });
    initialize();
  } catch (...) {
    // Deleting the widget sets root_ back to null, so the next call loads the view afresh and does
    // not meet one that is half set up.
    handlerBindings_.clear();
    delete root_.data();
    throw;
  }
}

void AbstractJFXController::initialize() {}

QWidget* AbstractJFXController::createCustomWidget(const QString&, QWidget*, const QString&) { return nullptr; }

std::string AbstractJFXController::missingControl(const QString& name, const char* typeName) const {
  return QStringLiteral("View '%1' has no control '%2' of type %3")
      .arg(getViewName(), name, QString::fromLatin1(typeName))
      .toStdString();
}

void AbstractJFXController::assignStage(QWidget* stage, bool fullScreen) {
  ObjectUtils::requireNonNull(stage, "stage");
  // Loading comes first, so that a view that fails to load leaves no window assigned.
  ensureLoaded();
  // Giving the same window again does nothing. Another window is refused while the first exists,
  // since the root can have only one parent.
  if (stage_ == stage) return;
  if (stage_ != nullptr) throw IllegalStateException();
  // Assigned before the calls below, so that overrides of configureStage and postInitialize can
  // use getStage().
  stage_ = stage;
  configureStage(stage, fullScreen);
  runPostInitialize(stage);
}

void AbstractJFXController::open(QWidget* owner, bool modal) {
  ensureLoaded();
  // The dialog is built on the first call and reused afterwards, with whatever its controls hold
  // by then. A later call must name the same owner.
  if (stage_ == nullptr) {
    auto* dialog = new StageDialog(owner, *this);
    ownStage_ = dialog;
    stage_ = dialog;
    // Window-modal: only the owner is blocked, other windows stay usable.
    if (modal) dialog->setWindowModality(Qt::WindowModal);
    configureStage(dialog, false);
    // In a QDialog every push button would answer Enter; only the view's default button may.
    for (QPushButton* button : root_->findChildren<QPushButton*>()) {
      if (!button->isDefault()) button->setAutoDefault(false);
    }
    runPostInitialize(dialog);
  } else if (stage_->parentWidget() != owner) {
    throw IllegalStateException();
  }
  if (modal && ownStage_ != nullptr) {
    // Set again because the dialog may first have been opened without modal. exec() would make a
    // dialog that has no modality application-modal and so block the other windows too.
    ownStage_->setWindowModality(Qt::WindowModal);
    ownStage_->exec();
  } else {
    // Returns at once; raise() brings forward a window that was already open behind others.
    stage_->show();
    stage_->raise();
  }
}

void AbstractJFXController::configureStage(QWidget* stage, bool fullScreen) {
  ObjectUtils::requireNonNull(stage, "stage");
  QWidget* root = getRoot();
  // Either branch makes the window, or a widget inside it, the root's parent, so the view is
  // deleted with its window. setCentralWidget also deletes a central widget set earlier.
  if (auto* window = qobject_cast<QMainWindow*>(stage)) {
    window->setCentralWidget(root);
  } else {
    auto* layout = stage->layout();
    if (layout == nullptr) {
      layout = new QVBoxLayout(stage);
      layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(root);
  }
  // Takes the larger width and the larger height: hints of 640 x 480 for the window and 800 x 300
  // for the root give 800 x 480.
  stage->resize(stage->sizeHint().expandedTo(root->sizeHint()));
  if (fullScreen) stage->setWindowState(stage->windowState() | Qt::WindowFullScreen);
}

void AbstractJFXController::runPostInitialize(QWidget* stage) {
  if (postInitialized_) return;
  // Set before the call, so that a postInitialize that throws or comes back here is not run a
  // second time.
  postInitialized_ = true;
  postInitialize(stage);
}

void AbstractJFXController::postInitialize(QWidget* stage) {
  ObjectUtils::requireNonNull(stage, "stage");
  // assignStage and open have set stage_ by now; a direct call without a window adopts the one it
  // is given.
  if (stage_ == nullptr) {
    stage_ = stage;
  } else if (stage_ != stage) {
    throw IllegalStateException();
  }
  stage->installEventFilter(this);
}

bool AbstractJFXController::eventFilter(QObject* watched, QEvent* event) {
  // The user closing the window: recorded, and consumed only when closeRequested says so.
  if (watched == stage_ && event->type() == QEvent::Close) {
    // Recorded before the decision, so CLOSE stays recorded even when the window is kept open; a
    // button pressed later overwrites it.
    recordCloseRequest();
    auto* close = static_cast<QCloseEvent*>(event);
    try {
      closeRequested(close);
    } catch (...) {
      // A close handler that fails (while saving, say) has not decided: the window, and the
      // work in it, stays.
      close->ignore();
      throw;
    }
    // A close event starts out accepted, so the empty default of closeRequested lets it through.
    // Returning true for an ignored one keeps it from the window's own close handling.
    if (!close->isAccepted()) return true;
  }
  return QObject::eventFilter(watched, event);
}

void AbstractJFXController::closeRequested(QCloseEvent*) {}

void AbstractJFXController::recordCloseRequest() {
  if (!closeResult_) closeResult_ = ButtonType::CLOSE;
}

void AbstractJFXController::closeWithResult(ButtonType buttonType) {
  closeResult_ = buttonType;
  // Hiding ends the exec() loop of a modal dialog without sending a close event, so closeRequested
  // is not asked when a button closes the window.
  if (stage_ != nullptr) stage_->hide();
}

void AbstractJFXController::close() { closeWithResult(ButtonType::CLOSE); }

AbstractJFXController::OkCancelButtons AbstractJFXController::bindOkCancelButtons() {
  auto* box = control<QDialogButtonBox>(QStringLiteral("buttonBox"));
  // button() gives nullptr for a button the box does not have, so the view must define both OK and
  // Cancel.
  OkCancelButtons buttons{box->button(QDialogButtonBox::Ok), box->button(QDialogButtonBox::Cancel)};
  buttons.ok->setObjectName(QStringLiteral("btnOk"));
  buttons.cancel->setObjectName(QStringLiteral("btnCancel"));
  // open() turns autoDefault off for the buttons that are not the default, so this has to be set
  // before then, as in initialize().
  buttons.ok->setDefault(true);
  connect(buttons.ok, &QPushButton::clicked, this, [this] { closeWithResult(ButtonType::OK); });
  connect(buttons.cancel, &QPushButton::clicked, this, [this] { closeWithResult(ButtonType::CANCEL); });
  return buttons;
}

void AbstractJFXController::logException(const std::exception* exception) const {
  // error() passes null when there is only a message to show, and then nothing is logged.
  if (exception != nullptr) getLogger()->error("{}", exception->what());
}

ExtensionFilter AbstractJFXController::createExtensionFilter(std::string_view keyOrPattern,
                                                             const QString& extension) const {
  return ExtensionFilter{getMessage(keyOrPattern), QStringList{QStringLiteral("*") + extension}};
}

QPixmap AbstractJFXController::loadImage(const QString& name) const {
  const QString path = getClassFolder() + QLatin1Char('/') + getImageFolder() + QLatin1Char('/') + name;
  QPixmap image(path);
  // When a view names the image, this passes through the binding to ensureLoaded, which deletes
  // the view.
  if (image.isNull()) throw std::runtime_error("Failed to load image '" + path.toStdString() + "'");
  return image;
}

void AbstractJFXController::submit(std::function<void()> runnable) {
  // Queued even when called on the UI thread, so the function never runs inside this call. It is
  // tied to the application object and not to a controller, and still runs after the controller
  // that sent it has gone; it must not rely on a bare pointer to one.
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(runnable), Qt::QueuedConnection);
}

// Validators.

void AbstractJFXController::addRequiredValidator(QWidget* control, bool required, ValueTest test,
                                                 MessageSupplier message, ObservableBoolean* condition) {
  ObjectUtils::requireNonNull(control, "control");
  // This text is fetched once, at registration, while a supplied message is asked for at each
  // validation.
  const QString requiredText = getMessage("@validation.required");
  QPointer<ObservableBoolean> guard(condition);
  const bool hasCondition = condition != nullptr;
  validationSupport.registerValidator(
      control, required,
      [required, requiredText, test = std::move(test), message = std::move(message), guard, hasCondition](
          QWidget* target, const QVariant& value) {
        // Active without a condition, while the condition holds, and also once the condition
        // object has been destroyed.
        const bool active = !hasCondition || guard == nullptr || guard->get();
        ValidationResult result;
        // An invalid value counts as missing whatever required and the condition say. Text of
        // nothing but blanks counts only when the field is required and the validator active.
        bool missing = !value.isValid();
        if (!missing && required && active && value.typeId() == QMetaType::QString) {
          missing = value.toString().trimmed().isEmpty();
        }
        if (missing) result.add(target, Severity::ERROR, requiredText);
        if (test) {
          // The supplier is asked before the test has run, so it must be able to answer for a
          // valid value too.
          const QString text = message ? message() : QString();
          // The test also sees missing and blank values and must cope with an invalid QVariant. A
          // required field left blank can thus receive two errors.
          if (active && !test(value)) result.add(target, Severity::ERROR, text);
        }
        return result;
      });
  if (condition != nullptr) {
    // A change of the condition leaves the control's value as it was, so the validation is run
    // again from here. The control is held weakly, as it may be deleted before the condition.
    connect(condition, &ObservableBoolean::changed, &validationSupport,
            [this, target = QPointer<QWidget>(control)] {
              if (target != nullptr) validationSupport.revalidate(target);
            });
  }
}

void AbstractJFXController::addMessageValidator(QWidget* control, Severity severity, ValueTest test,
                                                MessageSupplier message, ObservableBoolean* condition) {
  ObjectUtils::requireNonNull(control, "control");
  QPointer<ObservableBoolean> guard(condition);
  const bool hasCondition = condition != nullptr;
  validationSupport.registerValidator(
      control, false,
      [severity, test = std::move(test), message = std::move(message), guard, hasCondition](QWidget* target,
                                                                                             const QVariant& value) {
        ValidationResult result;
        const QString text = message ? message() : QString();
        const bool active = !hasCondition || guard == nullptr || guard->get();
        // The sense is the reverse of addRequiredValidator: here a test that returns true adds the
        // message, and an empty test counts as true.
        if (active && (!test || test(value))) result.add(target, severity, text);
        return result;
      });
  if (condition != nullptr) {
    connect(condition, &ObservableBoolean::changed, &validationSupport,
            [this, target = QPointer<QWidget>(control)] {
              if (target != nullptr) validationSupport.revalidate(target);
            });
  }
}

void AbstractJFXController::required(QWidget* control) { addRequiredValidator(control, true, {}, {}, nullptr); }

void AbstractJFXController::requiredIf(QWidget* control, ObservableBoolean* condition) {
  // A null condition is accepted and makes this the same as required().
  addRequiredValidator(control, true, {}, {}, condition);
}

void AbstractJFXController::validate(QWidget* control, bool required, ValueTest test, MessageSupplier message) {
  addRequiredValidator(control, required, std::move(test), std::move(message), nullptr);
}

void AbstractJFXController::validateIf(QWidget* control, bool required, ValueTest test, MessageSupplier message,
                                       ObservableBoolean* validate) {
  ObjectUtils::requireNonNull(control, "control");
  // Refused because a null condition would make the validator active all the time.
  ObjectUtils::requireNonNull(validate, "validate");
  addRequiredValidator(control, required, std::move(test), std::move(message), validate);
}

void AbstractJFXController::info(QWidget* control, MessageSupplier message) {
  addMessageValidator(control, Severity::INFO, {}, std::move(message), nullptr);
}

void AbstractJFXController::info(QWidget* control, ValueTest test, MessageSupplier message) {
  addMessageValidator(control, Severity::INFO, std::move(test), std::move(message), nullptr);
}

void AbstractJFXController::warningIf(QWidget* control, MessageSupplier message, ObservableBoolean* condition) {
  // With an empty test the control's value plays no part, and the condition alone decides.
  addMessageValidator(control, Severity::WARNING, {}, std::move(message), condition);
}

}  // namespace folivex::zef
