#include "paint/ratio_painter.h"

#include "paint/device_pixel_ratio.h"

namespace ui {

RatioPainter::RatioPainter(QPaintDevice* device) : QPainter(device) {
  const qreal ratio = paintDevicePixelRatio(*this);
  if (ratio >= 1.0 || !isActive()) return;
  // Painting through a painter that scales already (QWidget::render onto a
  // RatioPainter): the scale is there.
  if (!qFuzzyCompare(deviceTransform().m11(), 1.0)) return;
  // Qt has moved the origin to the widget's place in logical pixels, unscaled:
  // scale the widget's own coordinates and its offset together.
  const QPointF offset(deviceTransform().dx(), deviceTransform().dy());
  setWorldTransform(QTransform(ratio, 0, 0, ratio, offset.x() * (ratio - 1), offset.y() * (ratio - 1)));
}

}  // namespace ui
