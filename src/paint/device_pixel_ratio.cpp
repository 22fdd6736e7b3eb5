/*
 * Reads the ratio from the paint engine's device, falling back to the painter's device, then to
 * 1.0.
 */
#include "paint/device_pixel_ratio.h"

#include <QPaintEngine>

namespace ui {

qreal paintDevicePixelRatio(const QPainter& painter) {
  if (const QPaintEngine* engine = painter.paintEngine(); engine && engine->paintDevice())
    return engine->paintDevice()->devicePixelRatioF();
  return painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
}

}  // namespace ui
