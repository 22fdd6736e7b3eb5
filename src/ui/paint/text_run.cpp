#include "ui/paint/text_run.h"

#include "ui/paint/device_pixel_ratio.h"

#include <QCache>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Qt caches glyph images only up to this size by default.
constexpr int kLargestCachedGlyphPx = 64;
// Building an outline costs more than filling it; a screen shows a few dozen runs at most.
constexpr int kOutlineCacheEntries = 96;

const QPainterPath& outlineOf(const QString& text, const QFont& font) {
  static QCache<QString, QPainterPath> cache(kOutlineCacheEntries);
  const QString key = QStringLiteral("%1|%2|%3|%4|%5")
                          .arg(font.family())
                          .arg(font.pixelSize())
                          .arg(font.weight())
                          .arg(font.letterSpacing())
                          .arg(text);
  if (const QPainterPath* found = cache.object(key)) return *found;
  auto* path = new QPainterPath;
  path->addText(QPointF(0, 0), font, text);
  // At cost 1 against a budget of many entries the insert always keeps it.
  cache.insert(key, path);
  return *path;
}

}  // namespace

void drawTextRun(QPainter& painter, QPointF baselineOrigin, const QString& text, const QFont& font,
                 QColor color) {
  if (text.isEmpty()) return;
  const QTransform& t = painter.worldTransform();
  // Qt's limit is in device pixels: at ratio 2 a 40 px line is 80 px glyphs.
  const double scale =
      std::max(std::abs(t.m11()) + std::abs(t.m21()), std::abs(t.m12()) + std::abs(t.m22())) *
      paintDevicePixelRatio(painter);
  if (font.pixelSize() * scale <= kLargestCachedGlyphPx) {
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(baselineOrigin, text);
    return;
  }
  const QPainterPath& outline = outlineOf(text, font);
  const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(baselineOrigin);
  painter.fillPath(outline, color);
  painter.translate(-baselineOrigin);
  painter.setRenderHint(QPainter::Antialiasing, antialiased);
}

}  // namespace ui
