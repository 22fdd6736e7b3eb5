#include "ui/paint/text_glow.h"

#include "ui/paint/gaussian_blur.h"
#include "ui/paint/text_run.h"

#include <QPainter>

namespace ui {

QImage textGlow(const QString& text, const QFont& font, QSize imageSize, QPointF baselineOrigin, double sigma,
                QColor color) {
  QImage mask(imageSize, QImage::Format_Alpha8);
  mask.fill(0);
  {
    QPainter p(&mask);
    drawTextRun(p, baselineOrigin, text, font, Qt::black);
  }
  return coloredBlur(mask, sigma, color);
}

}  // namespace ui
