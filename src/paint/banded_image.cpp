#include "paint/banded_image.h"

#include <QPaintEngine>
#include <QTransform>

#include <algorithm>

namespace ui {

namespace {

// Device pixels the painter may write: its device, narrowed to the region
// being repainted and to the painter's own clip.
QRect writableDeviceRect(const QPainter& painter) {
  const QPaintDevice* device = painter.paintEngine()->paintDevice();
  // An image's size is in device pixels already and a widget's is not; below
  // a ratio of 1 the larger of the two bounds keeps every pixel it may write.
  const qreal ratio = std::max(qreal(1), device->devicePixelRatioF());
  QRect writable(0, 0, int(device->width() * ratio + 0.5), int(device->height() * ratio + 0.5));
  if (const QRegion repainted = painter.paintEngine()->systemClip(); !repainted.isEmpty())
    writable &= repainted.boundingRect();
  if (painter.hasClipping())
    writable &= painter.deviceTransform().mapRect(painter.clipBoundingRect()).toAlignedRect();
  return writable;
}

// Without the smoothing hint, an image moved but not scaled is blended by a
// routine of its own (at any opacity) that never reaches the thread pool;
// anything smoothed, scaled or rotated goes through the spans.
bool blendsInOnePass(const QPainter& painter, const QImage& image) {
  if (painter.testRenderHint(QPainter::SmoothPixmapTransform)) return false;
  const qreal perImagePixel = 1.0 / image.devicePixelRatio();
  return (QTransform::fromScale(perImagePixel, perImagePixel) * painter.deviceTransform()).type() <=
         QTransform::TxTranslate;
}

void clipToDeviceRows(QPainter& painter, const QRect& rows) {
  const QTransform world = painter.worldTransform();
  // The world transform under which painter coordinates are device pixels.
  painter.setWorldTransform(painter.deviceTransform().inverted() * world);
  painter.setClipRect(rows, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  painter.setWorldTransform(world);
}

}  // namespace

void drawImageInBands(QPainter& painter, QPointF topLeft, const QImage& image) {
  if (image.isNull() || !painter.isActive()) return;
  const QRectF target(topLeft, image.deviceIndependentSize());
  const QTransform& toDevice = painter.deviceTransform();
  const QRect touched =
      toDevice.mapRect(target).toAlignedRect().adjusted(-1, -1, 1, 1) & writableDeviceRect(painter);
  // A rotated edge is rasterised with the clip taken into account, and could
  // differ by a pixel at a band's edge; nothing here rotates, so those are drawn whole.
  const bool rotates = toDevice.type() > QTransform::TxScale;
  if (rotates || blendsInOnePass(painter, image) || touched.height() <= kImageBandRows) {
    if (!touched.isEmpty()) painter.drawImage(topLeft, image);
    return;
  }
  for (int top = touched.top(); top <= touched.bottom(); top += kImageBandRows) {
    painter.save();
    clipToDeviceRows(painter, QRect(touched.left(), top, touched.width(),
                                    std::min(kImageBandRows, touched.bottom() + 1 - top)));
    painter.drawImage(topLeft, image);
    painter.restore();
  }
}

}  // namespace ui
