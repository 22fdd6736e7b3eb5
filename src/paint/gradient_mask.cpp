#include "paint/gradient_mask.h"

#include <QLinearGradient>
#include <QPainter>

namespace ui {

void modulateByDiagonalGradient(QImage& image, const QRectF& box, const QGradientStops& stops) {
  modulateRowsByDiagonalGradient(image, box, stops, 0, image.height());
}

void modulateRowsByDiagonalGradient(QImage& image, const QRectF& box, const QGradientStops& stops,
                                    int firstRow, int endRow) {
  Q_ASSERT(image.format() == QImage::Format_ARGB32_Premultiplied);
  const QRect pixels =
      box.toAlignedRect() & image.rect() & QRect(0, firstRow, image.width(), endRow - firstRow);
  if (pixels.isEmpty()) return;
  // Qt renders the gradient; no composition mode multiplies alpha as well, so the product is taken here.
  QImage gradient(pixels.size(), QImage::Format_ARGB32_Premultiplied);
  {
    QLinearGradient linear(box.topLeft(), box.bottomRight());
    linear.setStops(stops);
    QPainter p(&gradient);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    // Whole pixels moved: each pixel samples the gradient where it lies in the image, whichever band it is
    // in.
    p.translate(-pixels.topLeft());
    p.fillRect(pixels, linear);
  }
  auto mul = [](int a, int b) { return (a * b + 127) / 255; };
  for (int y = 0; y < pixels.height(); ++y) {
    auto* dst = reinterpret_cast<QRgb*>(image.scanLine(pixels.y() + y)) + pixels.x();
    const auto* g = reinterpret_cast<const QRgb*>(gradient.constScanLine(y));
    for (int x = 0; x < pixels.width(); ++x) {
      const QRgb d = dst[x];
      if (qAlpha(d) == 0) continue;
      dst[x] = qRgba(mul(qRed(d), qRed(g[x])), mul(qGreen(d), qGreen(g[x])), mul(qBlue(d), qBlue(g[x])),
                     mul(qAlpha(d), qAlpha(g[x])));
    }
  }
}

}  // namespace ui
