#include "host/display_info.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace host {

namespace {
Display toDisplay(const QScreen* screen) {
  if (!screen) return {};
  return {screen->name(), screen->geometry(), screen->availableGeometry()};
}
}  // namespace

Display QtDisplayInfo::primaryDisplay() const { return toDisplay(QGuiApplication::primaryScreen()); }

QList<Display> QtDisplayInfo::allDisplays() const {
  QList<Display> displays;
  for (const QScreen* screen : QGuiApplication::screens()) displays.append(toDisplay(screen));
  return displays;
}

QPoint QtDisplayInfo::cursorScreenPoint() const { return QCursor::pos(); }

QPoint centredPosition(QSize windowSize, const QList<Display>& displays, const Display& primary,
                       QPoint cursor) {
  QRect area = primary.workArea;
  for (const Display& display : displays) {
    if (display.bounds.contains(cursor)) {
      area = display.workArea;
      break;
    }
  }
  return {area.left() + (area.width() - windowSize.width()) / 2,
          area.top() + (area.height() - windowSize.height()) / 2};
}

}  // namespace host
