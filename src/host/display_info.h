#pragma once

// What the window controller needs to know about the displays, and the pure
// rule that centres a window on the display under the mouse cursor.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

namespace host {

struct Display {
  QString name;
  QRect bounds;    // the whole display, in global logical coordinates
  QRect workArea;  // what is left after panels and docks
};

class DisplayInfo {
 public:
  virtual ~DisplayInfo() = default;
  virtual Display primaryDisplay() const = 0;
  virtual QList<Display> allDisplays() const = 0;
  virtual QPoint cursorScreenPoint() const = 0;
};

// Top-left corner that puts a window of `windowSize` at the centre of the
// work area of the display under `cursor`, or of `primary` when the cursor
// lies on no display.
QPoint centredPosition(QSize windowSize, const QList<Display>& displays, const Display& primary,
                       QPoint cursor);

}  // namespace host
