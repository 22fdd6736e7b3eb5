#include "paint/row_bands.h"

#include "paint/ratio_painter.h"

#include <algorithm>

namespace ui {

void paintRows(QImage& image, int firstRow, int endRow, const std::function<void(QPainter&)>& paint) {
  Q_ASSERT(image.format() == QImage::Format_ARGB32_Premultiplied);
  firstRow = std::max(0, firstRow);
  endRow = std::min(image.height(), endRow);
  if (endRow <= firstRow) return;
  for (int y = firstRow; y < endRow; ++y)
    std::fill_n(reinterpret_cast<QRgb*>(image.scanLine(y)), image.width(), QRgb(0));
  RatioPainter painter(&image);
  if (firstRow > 0 || endRow < image.height()) {
    // Logical coordinates that land on whole device rows: Qt rounds a clip
    // under a scale to device pixels, and these round to the rows themselves.
    const qreal ratio = image.devicePixelRatio();
    painter.setClipRect(QRectF(0, firstRow / ratio, image.width() / ratio, (endRow - firstRow) / ratio));
  }
  paint(painter);
}

}  // namespace ui
