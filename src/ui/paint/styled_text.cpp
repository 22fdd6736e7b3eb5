/*
 * Paints a run of text with an optional glow beneath it and reports the area that painting may
 * touch. The glow comes from the shared GlowCache; the glyphs go through drawTextRun, which picks
 * Qt's own text drawing for small sizes and a cached outline for large ones. The ink rectangle
 * must follow the same glow condition and radius rounding as the painting, or it would no longer
 * cover what is drawn.
 */
#include "ui/paint/styled_text.h"

#include "ui/paint/gaussian_blur.h"
#include "ui/paint/glow_cache.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <list>

namespace ui {

namespace {

bool hasGlow(const TextStyle& style) { return style.shadow && style.shadow->color.alpha() > 0; }

// Qt caches glyph images only up to this size by default.
constexpr int kLargestCachedGlyphPx = 64;
constexpr int kOutlineCacheEntries = 96;

// Glyph outlines of recently drawn runs; building one costs more than filling it.
class OutlineCache {
 public:
  // The reference lasts until its entry is evicted by later runs, so it should be used at once,
  // not stored.
  const QPainterPath& outline(const QString& text, const QFont& font) {
    const QString key = QStringLiteral("%1|%2|%3|%4|%5")
                            .arg(font.family())
                            .arg(font.pixelSize())
                            .arg(font.weight())
                            .arg(font.letterSpacing())
                            .arg(text);
    if (auto found = _index.find(key); found != _index.end()) {
      _entries.splice(_entries.begin(), _entries, found.value());
      return _entries.front().second;
    }
    QPainterPath path;
    path.addText(QPointF(0, 0), font, text);
    _entries.emplace_front(key, std::move(path));
    _index.insert(key, _entries.begin());
    // The new entry sits at the front, so dropping the back never removes the one about to be
    // returned.
    if (int(_entries.size()) > kOutlineCacheEntries) {
      _index.remove(_entries.back().first);
      _entries.pop_back();
    }
    return _entries.front().second;
  }

 private:
  std::list<std::pair<QString, QPainterPath>> _entries;
  QHash<QString, std::list<std::pair<QString, QPainterPath>>::iterator> _index;
};

}  // namespace

void drawTextRun(QPainter& painter, QPointF baselineOrigin, const QString& text, const QFont& font,
                 QColor colour) {
  if (text.isEmpty()) return;
  const QTransform& t = painter.worldTransform();
  // An upper bound on how much the transform enlarges either axis, rotation included: a 40 px font
  // at scale 2 counts as 80 and takes the outline path.
  const double scale = std::max(std::abs(t.m11()) + std::abs(t.m21()), std::abs(t.m12()) + std::abs(t.m22()));
  // A font sized in points reports a pixel size of -1 and so stays on this path. The font, pen and
  // text hint remain set on the painter afterwards.
  if (font.pixelSize() * scale <= kLargestCachedGlyphPx) {
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(baselineOrigin, text);
    return;
  }
  static OutlineCache cache;
  const QPainterPath& outline = cache.outline(text, font);
  const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::Antialiasing);
  // Outlines are built at the origin so that one serves every position; the painter is moved
  // instead, then moved back.
  painter.translate(baselineOrigin);
  painter.fillPath(outline, colour);
  painter.translate(-baselineOrigin);
  painter.setRenderHint(QPainter::Antialiasing, antialiased);
}

void paintStyledText(QPainter& painter, QPointF baselineOrigin, const QString& text, const TextStyle& style) {
  if (text.isEmpty()) return;
  const QFont font = style.font();
  if (hasGlow(style)) {
    const QColor colour = style.shadow->color;
    // The glow is requested opaque and the shadow's alpha applied through the painter's opacity,
    // so a fading shadow reuses one blur.
    const auto& glow =
        GlowCache::shared().glow(text, font, style.shadow->blurRadius, colour.rgb() | 0xFF000000u);
    const double opacity = painter.opacity();
    painter.setOpacity(opacity * colour.alphaF());
    painter.drawImage(baselineOrigin + glow.offset, glow.image);
    painter.setOpacity(opacity);
  }
  drawTextRun(painter, baselineOrigin, text, font, style.color);
}

QRectF styledTextInkRect(QPointF baselineOrigin, const QString& text, const TextStyle& style) {
  const QFontMetricsF metrics(style.font());
  QRectF box(baselineOrigin.x(), baselineOrigin.y() - metrics.ascent(), metrics.horizontalAdvance(text),
             metrics.ascent() + metrics.descent());
  // Glyphs may overhang their advance by a pixel or two.
  double spread = 2.0;
  // The rounded radius matters: 7.6 is blurred as 8 and spreads accordingly. With the 2 above,
  // this equals the padding the cache puts around its mask.
  if (hasGlow(style))
    spread += blurExtent(sigmaForBlurRadius(GlowCache::quantisedBlurRadius(style.shadow->blurRadius)));
  return box.adjusted(-spread, -spread, spread, spread);
}

}  // namespace ui
