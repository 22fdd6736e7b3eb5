#include "ui/paint/text_glow.h"

#include "ui/paint/gaussian_blur.h"
#include "ui/paint/ratio_painter.h"
#include "ui/paint/text_run.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ui {

QImage textGlowMask(const QString& text, const QFont& font, QSize imageSize, QPointF baselineOrigin,
                    double sigma, qreal devicePixelRatio) {
  QImage mask = textCoverageMask(text, font, imageSize, baselineOrigin, devicePixelRatio);
  blurAlphaMask(mask, sigma * devicePixelRatio);
  return mask;
}

QImage textCoverageMask(const QString& text, const QFont& font, QSize imageSize, QPointF baselineOrigin,
                        qreal devicePixelRatio) {
  QImage canvas = textCoverageCanvas(imageSize, devicePixelRatio);
  drawTextCoverageRows(canvas, text, font, baselineOrigin, 0, canvas.height());
  return coverageOf(canvas);
}

QImage textCoverageCanvas(QSize imageSize, qreal devicePixelRatio) {
  const QSize devicePixels(int(std::ceil(imageSize.width() * devicePixelRatio)),
                           int(std::ceil(imageSize.height() * devicePixelRatio)));
  // Qt fills into Alpha8 through its generic span routines, which take two to
  // three times as long as a premultiplied fill (and hand large fills to the
  // thread pool); the alpha of a black fill is the same coverage, byte for byte.
  QImage canvas(devicePixels, QImage::Format_ARGB32_Premultiplied);
  canvas.setDevicePixelRatio(devicePixelRatio);
  return canvas;
}

void drawTextCoverageRows(QImage& canvas, const QString& text, const QFont& font, QPointF baselineOrigin,
                          int firstRow, int endRow) {
  if (endRow <= firstRow) return;
  const qreal ratio = canvas.devicePixelRatio();
  for (int y = firstRow; y < endRow; ++y)
    std::fill_n(reinterpret_cast<QRgb*>(canvas.scanLine(y)), canvas.width(), 0u);
  RatioPainter p(&canvas);
  // Whole device rows, so the rows inside get exactly the coverage an unclipped fill gives them.
  if (firstRow > 0 || endRow < canvas.height())
    p.setClipRect(QRectF(0, firstRow / ratio, canvas.width() / ratio, (endRow - firstRow) / ratio));
  drawTextRun(p, baselineOrigin, text, font, Qt::black);
}

QImage coverageOf(const QImage& canvas) { return canvas.convertToFormat(QImage::Format_Alpha8); }

}  // namespace ui
