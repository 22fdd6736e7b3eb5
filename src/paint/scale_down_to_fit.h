#pragma once

// Lays a child out at its natural size and scales it down uniformly, never
// up, so that it fits an area, then places it in that area.

#include <QRectF>
#include <QSizeF>
#include <QTransform>

namespace ui {

struct FittedBox {
  double scale = 1.0;  // at most 1
  QRectF rect;         // where the scaled child lands

  // Maps the child's own coordinates (natural size, top-left at the origin) onto `rect`.
  QTransform transform() const;
};

// The largest scale of at most 1 at which `natural` fits in `area`; an empty
// child takes scale 1.
double scaleDownToFit(QSizeF natural, QSizeF area);
FittedBox fitInto(QSizeF natural, const QRectF& area, Qt::Alignment alignment = Qt::AlignCenter);

}  // namespace ui
