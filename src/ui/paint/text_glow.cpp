#include "ui/paint/text_glow.h"

#include "ui/paint/gaussian_blur.h"
#include "ui/paint/text_run.h"

#include <QPainter>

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
  const QSize devicePixels(int(std::ceil(imageSize.width() * devicePixelRatio)),
                           int(std::ceil(imageSize.height() * devicePixelRatio)));
  QImage mask(devicePixels, QImage::Format_Alpha8);
  mask.setDevicePixelRatio(devicePixelRatio);
  mask.fill(0);
  {
    QPainter p(&mask);
    drawTextRun(p, baselineOrigin, text, font, Qt::black);
  }
  return mask;
}

}  // namespace ui
