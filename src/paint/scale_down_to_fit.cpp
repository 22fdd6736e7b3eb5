/*
 * Takes the tighter axis's ratio as one uniform scale, then places the scaled box in the area by
 * alignment.
 */
#include "paint/scale_down_to_fit.h"

#include <algorithm>

namespace ui {

QTransform FittedBox::transform() const {
  // Qt applies the later scale() to points first, so the offset stays unscaled: at scale 0.5 and x
  // 30, child x 10 lands on 35.
  return QTransform::fromTranslate(rect.x(), rect.y()).scale(scale, scale);
}

double scaleDownToFit(QSizeF natural, QSizeF area) {
  double scale = 1.0;
  // An axis of zero length is skipped, which avoids dividing by zero.
  if (natural.width() > 0) scale = std::min(scale, area.width() / natural.width());
  if (natural.height() > 0) scale = std::min(scale, area.height() / natural.height());
  // An area of negative size would otherwise give a negative scale and mirror the child.
  return std::max(0.0, scale);
}

FittedBox fitInto(QSizeF natural, const QRectF& area, Qt::Alignment alignment) {
  FittedBox box;
  box.scale = scaleDownToFit(natural, area.size());
  const QSizeF scaled = natural * box.scale;
  // Centring holds unless an edge flag below replaces it.
  double x = area.x() + (area.width() - scaled.width()) / 2.0;
  if (alignment & Qt::AlignLeft) x = area.x();
  if (alignment & Qt::AlignRight) x = area.right() - scaled.width();
  double y = area.y() + (area.height() - scaled.height()) / 2.0;
  if (alignment & Qt::AlignTop) y = area.y();
  if (alignment & Qt::AlignBottom) y = area.bottom() - scaled.height();
  box.rect = QRectF(QPointF(x, y), scaled);
  return box;
}

}  // namespace ui
