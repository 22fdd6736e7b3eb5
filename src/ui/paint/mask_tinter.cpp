#include "ui/paint/mask_tinter.h"

#include "ui/paint/banded_image.h"
#include "ui/paint/gaussian_blur.h"

#include <algorithm>

namespace ui {

MaskTinter& MaskTinter::shared() {
  static MaskTinter tinter;
  return tinter;
}

void MaskTinter::draw(QPainter& painter, QPointF topLeft, const QImage& mask, QColor color) {
  if (mask.isNull()) return;
  Q_ASSERT(mask.format() == QImage::Format_Alpha8);
  // Qt reads an Alpha8 pixel as black of that alpha, premultiplied: the very
  // pixels tinting would make. A black shadow (the slogan's, the widest mask)
  // then needs no scratch, which would otherwise stay at its size for good.
  if (color.rgba() == qRgb(0, 0, 0)) {
    drawImageInBands(painter, topLeft, mask);
    return;
  }
  // Qt has no public API that fills a coverage mask with a colour at blit speed:
  // an Indexed8 image with a colour table goes through the generic span path
  // (about four times slower, and it wakes the global thread pool), so the
  // mask is expanded into premultiplied pixels here and Qt blends those.
  _reserve(mask.size());
  if (_tintedKey != mask.cacheKey() || _tintedColor != color.rgba()) _tint(mask, color);
  // A view of the scratch at exactly the mask's size: no pixels are copied, and
  // every transform samples its edges as it would those of a whole image.
  QImage view(_scratch.bits(), mask.width(), mask.height(), _scratch.bytesPerLine(),
              QImage::Format_ARGB32_Premultiplied);
  view.setDevicePixelRatio(mask.devicePixelRatio());
  drawImageInBands(painter, topLeft, view);
}

void MaskTinter::_reserve(QSize size) {
  if (_scratch.width() >= size.width() && _scratch.height() >= size.height()) return;
  _scratch =
      QImage(QSize(std::max(_scratch.width(), size.width()), std::max(_scratch.height(), size.height())),
             QImage::Format_ARGB32_Premultiplied);
  _tintedKey = 0;
}

void MaskTinter::_tint(const QImage& mask, QColor color) {
  tintCoverageInto(mask, color, _scratch);
  _tintedKey = mask.cacheKey();
  _tintedColor = color.rgba();
}

}  // namespace ui
