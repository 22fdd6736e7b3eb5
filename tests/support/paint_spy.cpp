/*
 * Filters the watched widgets' events and adds up their paint regions, shifted to window
 * coordinates.
 */
#include "support/paint_spy.h"

#include <QPaintEvent>

namespace testing_support {

PaintSpy::PaintSpy(std::initializer_list<QWidget*> watched) {
  for (QWidget* widget : watched) {
    widget->installEventFilter(this);
    _watched << widget;
  }
}

PaintSpy::~PaintSpy() {
  // A widget destroyed before the spy leaves a null pointer here.
  for (const QPointer<QWidget>& widget : _watched)
    if (widget) widget->removeEventFilter(this);
}

bool PaintSpy::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Paint) {
    const auto* widget = static_cast<QWidget*>(watched);
    _region +=
        static_cast<QPaintEvent*>(event)->region().translated(widget->mapTo(widget->window(), QPoint()));
  }
  // Returning false lets the widget still handle its paint.
  return false;
}

}  // namespace testing_support
