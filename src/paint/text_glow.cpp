#include "paint/text_glow.h"

#include "paint/gaussian_blur.h"
#include "paint/ratio_painter.h"
#include "paint/row_bands.h"
#include "paint/text_run.h"

#include <QPainter>

#include <cmath>

namespace ui {

qreal glowRatioFor(qreal paintRatio, double sigma) {
  return paintRatio <= 1.0 || sigma < kFinestSigmaOnDesignGrid ? paintRatio : 1.0;
}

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
  paintRows(canvas, firstRow, endRow,
            [&](QPainter& p) { drawTextRun(p, baselineOrigin, text, font, Qt::black); });
}

QImage coverageOf(const QImage& canvas) { return coverageOf(canvas, canvas.rect()); }

QImage coverageOf(const QImage& canvas, const QRect& area) {
  // QImage::convertToFormat takes this path through its generic converter,
  // several times slower than picking each pixel's alpha byte.
  QImage coverage(area.size(), QImage::Format_Alpha8);
  coverage.setDevicePixelRatio(canvas.devicePixelRatio());
  for (int y = 0; y < area.height(); ++y) {
    const auto* pixels = reinterpret_cast<const QRgb*>(canvas.constScanLine(area.top() + y)) + area.left();
    uchar* alphas = coverage.scanLine(y);
    for (int x = 0; x < area.width(); ++x) alphas[x] = uchar(qAlpha(pixels[x]));
  }
  return coverage;
}

}  // namespace ui
