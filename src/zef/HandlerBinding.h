#pragma once

#include <QObject>
#include <QPixmap>
#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace folivex::zef {

// Connects the handler names that a view's controls carry to the controller's slots, and gives
// controls the images they name. A control or action of the .ui names its handler in a dynamic
// string property:
//   "onAction"               QAction::triggered, QAbstractButton::clicked (user only),
//                            QLineEdit::returnPressed, QComboBox::activated (user only),
//                            QLabel::linkActivated            -> slot name()
//   "onKeyPressed"           every key press of the widget    -> slot name(QKeyEvent*)
//   "onContextMenuRequested" a context-menu request (the widget's policy becomes
//                            Qt::CustomContextMenu)           -> slot name(QPoint)
//   "image"                  an image file name beside the controller ("NewProject.png"): the
//                            icon of an action or button, the pixmap of a label
// A handler the controller lacks, or an image that does not load, fails the view's loading,
// so a renamed slot or a missing file stops the window from opening instead of leaving a
// dead control.
class HandlerBinding {
 public:
  static constexpr const char* ON_ACTION = "onAction";
  static constexpr const char* ON_KEY_PRESSED = "onKeyPressed";
  static constexpr const char* ON_CONTEXT_MENU_REQUESTED = "onContextMenuRequested";
  static constexpr const char* IMAGE = "image";

  // One connection made: the control, the property that named it, and the handler (or image).
  struct Binding {
    QObject* control;
    QString property;
    QString handler;
  };

  using ImageLoader = std::function<QPixmap(const QString& name)>;

  // Binds every control under root (root included, actions and menus too). viewName names the
  // view in failure messages. Throws ViewLoadException on the first handler or image that does
  // not resolve.
  static std::vector<Binding> bind(QWidget* root, QObject* controller, const QString& viewName,
                                   const ImageLoader& loadImage);
};

}  // namespace folivex::zef
