#include "paint/styled_text.h"

#include "paint/device_pixel_ratio.h"
#include "paint/gaussian_blur.h"
#include "paint/glow_cache.h"
#include "paint/mask_tinter.h"
#include "paint/text_run.h"

namespace ui {

namespace {
bool hasGlow(const TextStyle& style) { return style.shadow && style.shadow->color.alpha() > 0; }
}  // namespace

void paintStyledText(QPainter& painter, QPointF baselineOrigin, const QString& text, const TextStyle& style,
                     Repaints repaints) {
  if (text.isEmpty()) return;
  const QFont font = style.font();
  if (hasGlow(style)) {
    const QColor color = style.shadow->color;
    const auto& glow =
        GlowCache::shared().glow(text, font, style.shadow->blurRadius, paintDevicePixelRatio(painter));
    const double opacity = painter.opacity();
    painter.setOpacity(opacity * color.alphaF());
    MaskTinter::shared().draw(painter, baselineOrigin + glow.offset, glow.mask,
                              QColor::fromRgb(color.rgb() | 0xFF000000u));
    painter.setOpacity(opacity);
  }
  drawTextRun(painter, baselineOrigin, text, font, style.color, repaints);
}

QRectF styledTextInkRect(QPointF baselineOrigin, const QString& text, const TextStyle& style) {
  // The glyphs' own bounds, not the line's: a word in capitals leaves most of
  // the line's height clear, and every frame of a pulse repaints this rect.
  const QRectF box = textInkBounds(text, style).translated(baselineOrigin);
  // Antialiasing may touch a pixel beyond an outline's bounds.
  double spread = 2.0;
  if (hasGlow(style))
    spread += blurExtent(sigmaForBlurRadius(GlowCache::quantisedBlurRadius(style.shadow->blurRadius)));
  return box.adjusted(-spread, -spread, spread, spread);
}

}  // namespace ui
