#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QPointF>

#include "tool/PageView.h"

namespace folivex::uitest {

// The middle of frame index as the page view draws it.
inline QPointF frameMiddle(const tool::PageView* view, int index) {
  const tool::OverlayRect rect = view->frameRect(index);
  return {rect.x + rect.width / 2, rect.y + rect.height / 2};
}

// One event of the left button at pos in the page view, with the buttons held after it.
inline void sendMouse(tool::PageView* view, QEvent::Type type, QPointF pos, Qt::MouseButtons held) {
  QMouseEvent event(type, pos, view->mapToGlobal(pos), Qt::LeftButton, held, Qt::NoModifier);
  QApplication::sendEvent(view, &event);
}

// Drags frame index of the page view by offset pixels from its middle, as a user does with the
// left button: hover, press, move, release.
inline void dragFrame(tool::PageView* view, int index, QPointF offset) {
  const QPointF start = frameMiddle(view, index);
  auto send = [view](QEvent::Type type, QPointF pos, Qt::MouseButtons held) { sendMouse(view, type, pos, held); };
  send(QEvent::MouseMove, start, Qt::NoButton);
  send(QEvent::MouseButtonPress, start, Qt::LeftButton);
  send(QEvent::MouseMove, start + offset, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, start + offset, Qt::NoButton);
}

}  // namespace folivex::uitest
