#include "host/qt_display_info.h"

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

}  // namespace host
