/*
 * Centres a window by leaving half of the spare work area on each side.
 */
#include "host/display_info.h"

namespace host {

QPoint centredPosition(QSize windowSize, const QList<Display>& displays, const Display& primary,
                       QPoint cursor) {
  QRect area = primary.workArea;
  for (const Display& display : displays) {
    // Tested against the bounds, so a cursor over a panel or dock still finds its display.
    if (display.bounds.contains(cursor)) {
      area = display.workArea;
      break;
    }
  }
  return {area.left() + (area.width() - windowSize.width()) / 2,
          area.top() + (area.height() - windowSize.height()) / 2};
}

}  // namespace host
