#include "paint/text_run.h"

#include "paint/text_run_masks.h"

#include <QCache>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Qt caches glyph images only up to this size by default.
constexpr int kLargestCachedGlyphPx = 64;
// Building an outline costs more than filling it; a slide shows a few dozen runs at most.
constexpr int kOutlineCacheEntries = 96;

QString runKey(const QString& text, const QFont& font) {
  return QStringLiteral("%1|%2|%3|%4|%5")
      .arg(font.family())
      .arg(font.pixelSize())
      .arg(font.weight())
      .arg(font.letterSpacing())
      .arg(text);
}

const QPainterPath& outlineOf(const QString& key, const QString& text, const QFont& font) {
  static QCache<QString, QPainterPath> cache(kOutlineCacheEntries);
  if (const QPainterPath* found = cache.object(key)) return *found;
  auto* path = new QPainterPath;
  path->addText(QPointF(0, 0), font, text);
  // At cost 1 against a budget of many entries the insert always keeps it.
  cache.insert(key, path);
  return *path;
}

// Qt's limit is in device pixels: at ratio 2 a 40 px line is 80 px glyphs.
bool isLargeAt(const QFont& font, qreal deviceScale) {
  return font.pixelSize() * deviceScale > kLargestCachedGlyphPx;
}

// The device transform holds the device's ratio once whatever it is: Qt's own
// above 1, a RatioPainter's world scale below it.
bool isLarge(const QPainter& painter, const QFont& font) {
  const QTransform& t = painter.deviceTransform();
  return isLargeAt(font,
                   std::max(std::abs(t.m11()) + std::abs(t.m21()), std::abs(t.m12()) + std::abs(t.m22())));
}

void drawCachedGlyphs(QPainter& painter, QPointF baselineOrigin, const QString& text, const QFont& font,
                      QColor color) {
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setFont(font);
  painter.setPen(color);
  painter.drawText(baselineOrigin, text);
}

void fillOutline(QPainter& painter, QPointF baselineOrigin, const QPainterPath& outline, QColor color) {
  const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(baselineOrigin);
  painter.fillPath(outline, color);
  painter.translate(-baselineOrigin);
  painter.setRenderHint(QPainter::Antialiasing, antialiased);
}

}  // namespace

void drawTextRun(QPainter& painter, QPointF baselineOrigin, const QString& text, const QFont& font,
                 QColor color, Repaints repaints) {
  if (text.isEmpty()) return;
  if (!isLarge(painter, font)) return drawCachedGlyphs(painter, baselineOrigin, text, font, color);
  const QString key = runKey(text, font);
  const QPainterPath& outline = outlineOf(key, text, font);
  if (repaints == Repaints::EveryFrame &&
      TextRunMasks::shared().draw(painter, baselineOrigin, key, outline, color))
    return;
  fillOutline(painter, baselineOrigin, outline, color);
}

std::shared_ptr<TextRunMasks::Preparation> textRunMaskPreparation(QPointF baselineOrigin, const QString& text,
                                                                  const QFont& font, qreal deviceScale) {
  if (text.isEmpty() || !isLargeAt(font, deviceScale)) return {};
  const QString key = runKey(text, font);
  auto preparation = std::make_shared<TextRunMasks::Preparation>(
      TextRunMasks::shared(), deviceScale, baselineOrigin, key, outlineOf(key, text, font));
  if (preparation->stepCount() == 0) return {};
  return preparation;
}

QRectF outlineInkBounds(const QString& text, const QFont& font, qreal deviceScale) {
  if (text.isEmpty() || !isLargeAt(font, deviceScale)) return {};
  return outlineOf(runKey(text, font), text, font).boundingRect();
}

}  // namespace ui
