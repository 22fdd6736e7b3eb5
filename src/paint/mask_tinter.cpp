#include "paint/mask_tinter.h"

#include "paint/banded_image.h"
#include "paint/device_pixel_ratio.h"
#include "paint/gaussian_blur.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
// A pulse's glow grows a little every frame: grown to the next step, a
// scratch is made a few times a pulse instead of every frame, and each new
// one is fresh memory the system must hand over page by page.
int stepUp(int needed, int held) {
  constexpr int step = MaskTinter::kScratchGrowthStep;
  return std::max(held, (needed + step - 1) / step * step);
}
}  // namespace

MaskTinter& MaskTinter::shared() {
  static MaskTinter tinter;
  return tinter;
}

void MaskTinter::draw(QPainter& painter, QPointF topLeft, const QImage& mask, QColor color) {
  if (mask.isNull()) return;
  Q_ASSERT(mask.format() == QImage::Format_Alpha8);
  // A mask kept on a coarser grid than the painter's (a wide glow on a 4K
  // panel) is scaled up to the painter's pixels as it is tinted, so that
  // what Qt blends is still an unscaled image.
  const qreal drawnRatio = std::max(mask.devicePixelRatio(), paintDevicePixelRatio(painter));
  const qreal scale = drawnRatio / mask.devicePixelRatio();
  // Qt reads an Alpha8 pixel as black of that alpha, premultiplied: the very
  // pixels tinting would make. A black shadow (the slogan's, the widest mask)
  // then needs no scratch, which would otherwise stay at its size for good;
  // it is drawn once a showing, so Qt may scale it.
  if (color.rgba() == qRgb(0, 0, 0)) {
    if (scale == 1) {
      drawImageInBands(painter, topLeft, mask);
      return;
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    drawImageInBands(painter, topLeft, mask);
    painter.restore();
    return;
  }
  // Qt has no public API that fills a coverage mask with a colour at blit speed:
  // an Indexed8 image with a colour table goes through the generic span path
  // (about four times slower, and it wakes the global thread pool), so the
  // mask is expanded into premultiplied pixels here and Qt blends those.
  QPointF at = topLeft;
  QPointF phase;
  const QTransform& toDevice = painter.deviceTransform();
  const bool atDrawnRatio = toDevice.type() <= QTransform::TxScale &&
                            qFuzzyCompare(toDevice.m11(), drawnRatio) &&
                            qFuzzyCompare(toDevice.m22(), drawnRatio);
  // A mask at the painter's own ratio is blitted where Qt rounds it to, so it
  // is on whole device pixels only where it starts on one (a text mask does).
  const QPointF device = toDevice.map(topLeft);
  const bool startsOnAWholePixel = std::abs(device.x() - std::round(device.x())) < 1e-6 &&
                                   std::abs(device.y() - std::round(device.y())) < 1e-6;
  // Unless asked to sample smoothly, Qt blits such a mask from the device
  // pixel it rounds the start to: from that pixel it is on whole ones too.
  const bool roundedByQt =
      atDrawnRatio && scale == 1 && !painter.testRenderHint(QPainter::SmoothPixmapTransform);
  const bool onWholeDevicePixels = atDrawnRatio && (scale > 1 || startsOnAWholePixel || roundedByQt);
  if (onWholeDevicePixels && scale > 1) {
    // Scaled up onto whole device pixels from where the mask really starts,
    // as Qt samples a smoothly scaled image: the pixels then do not depend
    // on where the mask was cut, nor on the rounding of an unscaled blit.
    const QPointF whole(std::floor(device.x()), std::floor(device.y()));
    phase = device - whole;
    at = toDevice.inverted().map(whole);
  }
  // Under any other transform (a pulse scaling its word) Qt samples the
  // image anyway: smoothly, it is handed the mask on its own grid and
  // samples it once, from a quarter of the pixels on a 4K panel.
  const bool qtScales =
      scale > 1 && !onWholeDevicePixels && painter.testRenderHint(QPainter::SmoothPixmapTransform);
  const qreal tintScale = qtScales ? 1.0 : scale;
  const qreal viewRatio = qtScales ? mask.devicePixelRatio() : drawnRatio;
  const QSize drawnSize = tintScale > 1 ? scaledCoverageSize(mask.size(), tintScale, phase) : mask.size();
  if (onWholeDevicePixels && qsizetype(drawnSize.width()) * drawnSize.height() * 4 > kLargestScratchBytes) {
    if (scale == 1 && !startsOnAWholePixel)
      at = toDevice.inverted().map(QPointF(std::floor(device.x() + 0.5), std::floor(device.y() + 0.5)));
    _drawInBands(painter, at, mask, color, scale, phase);
    return;
  }
  _reserve(drawnSize);
  if (_tintedKey != mask.cacheKey() || _tintedColor != color.rgba() || _tintedScale != tintScale ||
      _tintedPhase != phase)
    _tint(mask, color, tintScale, phase);
  // A view of the scratch at exactly the drawn size: no pixels are copied, and
  // every transform samples its edges as it would those of a whole image.
  QImage view(_scratch.bits(), drawnSize.width(), drawnSize.height(), _scratch.bytesPerLine(),
              QImage::Format_ARGB32_Premultiplied);
  view.setDevicePixelRatio(viewRatio);
  drawImageInBands(painter, at, view);
}

void MaskTinter::_drawInBands(QPainter& painter, QPointF at, const QImage& mask, QColor color, qreal scale,
                              QPointF phase) {
  const QSize drawnSize = scale > 1 ? scaledCoverageSize(mask.size(), scale, phase) : mask.size();
  const qreal ratio = mask.devicePixelRatio() * scale;
  // The bands have a scratch of their own, so that the glyphs drawn over a
  // glow keep theirs; it is made again only for a wider glow.
  if (_bandScratch.width() < drawnSize.width()) {
    const int width = stepUp(drawnSize.width(), 0);
    _bandScratch = QImage(width, std::max(1, int(kLargestScratchBytes / (qsizetype(width) * 4))),
                          QImage::Format_ARGB32_Premultiplied);
  }
  const int bandRows = _bandScratch.height();
  // Each band lands on whole device pixels below the one before, so every
  // pixel is blended exactly as from one image.
  for (int top = 0; top < drawnSize.height(); top += bandRows) {
    const int rows = std::min(bandRows, drawnSize.height() - top);
    if (scale > 1)
      tintScaledCoverageInto(mask, color, scale, phase, _bandScratch, top, top + rows);
    else
      tintCoverageInto(mask, color, _bandScratch, top, top + rows);
    QImage band(_bandScratch.bits(), drawnSize.width(), rows, _bandScratch.bytesPerLine(),
                QImage::Format_ARGB32_Premultiplied);
    band.setDevicePixelRatio(ratio);
    drawImageInBands(painter, at + QPointF(0, top / ratio), band);
  }
}

void MaskTinter::releaseScratch() {
  // The next draw reserves a new scratch, which tints again.
  _scratch = QImage();
  _bandScratch = QImage();
}

void MaskTinter::_reserve(QSize size) {
  if (_scratch.width() >= size.width() && _scratch.height() >= size.height()) return;
  _scratch = QImage(QSize(stepUp(size.width(), _scratch.width()), stepUp(size.height(), _scratch.height())),
                    QImage::Format_ARGB32_Premultiplied);
  _tintedKey = 0;
}

void MaskTinter::_tint(const QImage& mask, QColor color, qreal scale, QPointF phase) {
  if (scale > 1)
    tintScaledCoverageInto(mask, color, scale, phase, _scratch);
  else
    tintCoverageInto(mask, color, _scratch);
  _tintedScale = scale;
  _tintedPhase = phase;
  _tintedKey = mask.cacheKey();
  _tintedColor = color.rgba();
}

}  // namespace ui
