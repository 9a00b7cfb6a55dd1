/*
 * Takes an application object from init to stop around the Qt event loop and gives its window an
 * icon found by the concrete class's name and namespace. An exception from init or start leaves
 * run before the loop begins. One from an event handler is logged in notify, and the loop goes on.
 */
#include "zef/AbstractJFXApplication.h"

#include <QIcon>
#include <QPixmap>
#include <QTimer>
#include <stdexcept>

#include "zef/ClassNames.h"
#include "zef/JFXConstants.h"
#include "zef/Logging.h"

namespace folivex::zef {

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    logger("GuardedApplication")->error("Uncaught exception in an event handler: {}", e.what());
  } catch (...) {
    logger("GuardedApplication")->error("Uncaught exception in an event handler");
  }
  return false;
}

AbstractJFXApplication::AbstractJFXApplication() = default;

AbstractJFXApplication::~AbstractJFXApplication() = default;

QString AbstractJFXApplication::getIconName() const {
  return simpleTypeName(typeid(*this)) + QString::fromLatin1(JFXConstants::ICON_NAME_SUFFIX);
}

QString AbstractJFXApplication::getImageFolder() const {
  return QString::fromLatin1(JFXConstants::DEFAULT_IMAGE_FOLDER);
}

QString AbstractJFXApplication::getIconPath() const {
  return resourceFolder(typeid(*this)) + QLatin1Char('/') + getImageFolder() + QLatin1Char('/') + getIconName() +
         QStringLiteral(".png");
}

void AbstractJFXApplication::start(QMainWindow* stage) {
  const QString path = getIconPath();
  const QPixmap icon(path);
  // QPixmap reports a missing or unreadable file only by being null.
  if (icon.isNull()) throw std::runtime_error("Failed to load application icon '" + path.toStdString() + "'");
  QIcon icons = stage->windowIcon();
  icons.addPixmap(icon);
  stage->setWindowIcon(icons);
}

int AbstractJFXApplication::run(AbstractJFXApplication& application, QApplication& qtApplication) {
  application.init();
  // Being local, the window is destroyed before the application object, which the caller owns;
  // stop() still runs while the window exists.
  QMainWindow stage;
  application.start(&stage);
  const int code = qtApplication.exec();
  application.stop();
  return code;
}

}  // namespace folivex::zef
