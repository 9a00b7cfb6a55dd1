#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QPointF>

#include "tool/PageView.h"

namespace folivex::uitest {

// Drags frame index of the page view by offset pixels from its middle, as a user does with the
// left button: hover, press, move, release.
inline void dragFrame(tool::PageView* view, int index, QPointF offset) {
  const tool::OverlayRect rect = view->frameRect(index);
  const QPointF start(rect.x + rect.width / 2, rect.y + rect.height / 2);
  auto send = [view](QEvent::Type type, QPointF pos, Qt::MouseButtons held) {
    QMouseEvent event(type, pos, view->mapToGlobal(pos), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(view, &event);
  };
  send(QEvent::MouseMove, start, Qt::NoButton);
  send(QEvent::MouseButtonPress, start, Qt::LeftButton);
  send(QEvent::MouseMove, start + offset, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, start + offset, Qt::NoButton);
}

}  // namespace folivex::uitest
