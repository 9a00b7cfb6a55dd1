/*
 * Walks a loaded widget tree and turns the dynamic properties on its objects into live connections
 * to the controller. For each object, bind looks at the action, key, context-menu and image
 * properties in turn; each one present is resolved by name, wired up and recorded in the returned
 * list. Handlers are found through Qt's meta-object system, images through the caller's loader
 * function. Whatever cannot be resolved throws a ViewLoadException that names the view and the
 * control.
 */
#include "zef/HandlerBinding.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPoint>
#include <QWidget>

#include "zef/AbstractJFXController.h"

namespace folivex::zef {

namespace {

// Calls the controller's key handler for every key press of the widget it watches; the widget
// still handles the key itself.
class KeyPressForwarder : public QObject {
 public:
  // The widget is the parent, so the forwarder is destroyed with what it watches. The controller
  // may go first; the QPointer then turns null and key presses just pass through.
  KeyPressForwarder(QWidget* widget, QObject* controller, QMetaMethod handler)
      : QObject(widget), controller_(controller), handler_(handler) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && controller_ != nullptr) {
      auto* keyEvent = static_cast<QKeyEvent*>(event);
      // Direct, because the event belongs to the dispatch in progress and a queued call would read
      // it after it is gone. The handler therefore runs before the widget's own key handling.
      handler_.invoke(controller_.data(), Qt::DirectConnection, Q_ARG(QKeyEvent*, keyEvent));
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QPointer<QObject> controller_;
  QMetaMethod handler_;
};

QString nameOf(const QObject* control) {
  return control->objectName().isEmpty() ? QString::fromLatin1(control->metaObject()->className())
                                         : control->objectName();
}

// Builds the signature text and looks it up in the controller's meta-object: "save" with
// "QKeyEvent*" becomes save(QKeyEvent*). The method must therefore be declared as a slot or
// Q_INVOKABLE, with just these arguments; a plain member function is not found. An empty name is
// refused too, so a property that is present but blank fails the load.
QMetaMethod handlerMethod(QObject* controller, const QString& viewName, const QObject* control, const QString& name,
                          const char* arguments) {
  const QByteArray signature = name.toLatin1() + '(' + arguments + ')';
  const int index = controller->metaObject()->indexOfMethod(signature.constData());
  if (name.isEmpty() || index < 0) {
    throw ViewLoadException(QStringLiteral("View '%1': control '%2' names the handler '%3', which %4 lacks")
                                .arg(viewName, nameOf(control), QString::fromLatin1(signature),
                                     QString::fromLatin1(controller->metaObject()->className()))
                                .toStdString());
  }
  return controller->metaObject()->method(index);
}

// The user's action on a control of this kind; an invalid method for a kind without one.
QMetaMethod actionSignal(QObject* control) {
  // These signals stay silent when code calls setChecked or setCurrentIndex, so a state change
  // made by the program does not run the handler.
  const char* signature = nullptr;
  if (qobject_cast<QAction*>(control) != nullptr) {
    signature = "triggered(bool)";
  } else if (qobject_cast<QAbstractButton*>(control) != nullptr) {
    signature = "clicked(bool)";
  } else if (qobject_cast<QLineEdit*>(control) != nullptr) {
    signature = "returnPressed()";
  } else if (qobject_cast<QComboBox*>(control) != nullptr) {
    signature = "activated(int)";
  } else if (qobject_cast<QLabel*>(control) != nullptr) {
    signature = "linkActivated(QString)";
  }
  if (signature == nullptr) return {};
  const QMetaObject* meta = control->metaObject();
  return meta->method(meta->indexOfSignal(signature));
}

void bindAction(QObject* control, QObject* controller, const QString& viewName, const QString& name) {
  // The handler takes no arguments; Qt drops the bool, int or string that the signal carries. It
  // is looked up before the signal, so a control that lacks both reports the missing handler.
  const QMetaMethod handler = handlerMethod(controller, viewName, control, name, "");
  const QMetaMethod signal = actionSignal(control);
  if (!signal.isValid()) {
    throw ViewLoadException(QStringLiteral("View '%1': control '%2' of type %3 has no action for its handler '%4'")
                                .arg(viewName, nameOf(control), QString::fromLatin1(control->metaObject()->className()),
                                     name)
                                .toStdString());
  }
  QObject::connect(control, signal, controller, handler);
}

// An action can carry any property but has no key events or context menu of its own, so those two
// properties insist on a widget.
QWidget* requireWidget(QObject* control, const QString& viewName, const char* property) {
  auto* widget = qobject_cast<QWidget*>(control);
  if (widget == nullptr) {
    throw ViewLoadException(QStringLiteral("View '%1': '%2' is not a widget and cannot take '%3'")
                                .arg(viewName, nameOf(control), QString::fromLatin1(property))
                                .toStdString());
  }
  return widget;
}

void bindImage(QObject* control, const QString& viewName, const QString& name,
               const HandlerBinding::ImageLoader& loadImage) {
  const QPixmap image = loadImage(name);
  if (image.isNull()) {
    throw ViewLoadException(
        QStringLiteral("View '%1': image '%2' of '%3' does not load").arg(viewName, name, nameOf(control)).toStdString());
  }
  if (auto* action = qobject_cast<QAction*>(control)) {
    action->setIcon(QIcon(image));
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    button->setIcon(QIcon(image));
  } else if (auto* label = qobject_cast<QLabel*>(control)) {
    label->setPixmap(image);
  } else {
    throw ViewLoadException(QStringLiteral("View '%1': '%2' cannot show an image").arg(viewName, nameOf(control)).toStdString());
  }
}

QString stringProperty(const QObject* control, const char* name) {
  const QVariant value = control->property(name);
  return value.isValid() ? value.toString() : QString();
}

}  // namespace

std::vector<HandlerBinding::Binding> HandlerBinding::bind(QWidget* root, QObject* controller, const QString& viewName,
                                                          const ImageLoader& loadImage) {
  std::vector<Binding> bindings;
  // findChildren searches the whole tree but leaves out root itself. The list is complete before
  // the loop starts, so the forwarders that the loop adds as children are not visited.
  QList<QObject*> controls{root};
  controls += root->findChildren<QObject*>();
  for (QObject* control : controls) {
    // isValid tells an absent property from an empty one: absent is skipped, empty reaches
    // handlerMethod and throws.
    if (control->property(ON_ACTION).isValid()) {
      const QString name = stringProperty(control, ON_ACTION);
      bindAction(control, controller, viewName, name);
      bindings.push_back({control, QString::fromLatin1(ON_ACTION), name});
    }
    if (control->property(ON_KEY_PRESSED).isValid()) {
      const QString name = stringProperty(control, ON_KEY_PRESSED);
      QWidget* widget = requireWidget(control, viewName, ON_KEY_PRESSED);
      const QMetaMethod handler = handlerMethod(controller, viewName, control, name, "QKeyEvent*");
      widget->installEventFilter(new KeyPressForwarder(widget, controller, handler));
      bindings.push_back({control, QString::fromLatin1(ON_KEY_PRESSED), name});
    }
    if (control->property(ON_CONTEXT_MENU_REQUESTED).isValid()) {
      const QString name = stringProperty(control, ON_CONTEXT_MENU_REQUESTED);
      QWidget* widget = requireWidget(control, viewName, ON_CONTEXT_MENU_REQUESTED);
      const QMetaMethod handler = handlerMethod(controller, viewName, control, name, "QPoint");
      // Without this policy the widget does not emit customContextMenuRequested.
      widget->setContextMenuPolicy(Qt::CustomContextMenu);
      const QMetaObject* meta = widget->metaObject();
      QObject::connect(widget, meta->method(meta->indexOfSignal("customContextMenuRequested(QPoint)")), controller,
                       handler);
      bindings.push_back({control, QString::fromLatin1(ON_CONTEXT_MENU_REQUESTED), name});
    }
    if (control->property(IMAGE).isValid()) {
      const QString name = stringProperty(control, IMAGE);
      bindImage(control, viewName, name, loadImage);
      bindings.push_back({control, QString::fromLatin1(IMAGE), name});
    }
  }
  return bindings;
}

}  // namespace folivex::zef
