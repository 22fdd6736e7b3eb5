#pragma once

// Draws one run of text in one colour, the one way every painter of text in
// the kiosk puts glyphs on a surface, so that a glow mask and the text over it
// are drawn alike.

#include "paint/text_run_masks.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPointF>
#include <QString>

#include <memory>

namespace ui {

// How often a run is painted again exactly as before. A pulsing word is
// painted at the same few sizes frame after frame, so its glyphs' coverage is
// worth keeping; anything else is painted once or into an image that is itself
// kept, and keeping its coverage too would only cost memory.
enum class Repaints { Rarely, EveryFrame };

// Large text is filled from a cached glyph outline instead of QPainter::drawText:
// Qt 6.4's raster glyph cache draws nothing at all for glyphs above 64 px once
// QT_MAX_CACHED_GLYPH_SIZE is raised, and its uncached path is this same
// outline fill, uncached. A large run that repaints every frame is drawn from
// its kept coverage mask (TextRunMasks) instead.
void drawTextRun(QPainter& painter, QPointF baselineOrigin, const QString& text, const QFont& font,
                 QColor color, Repaints repaints = Repaints::Rarely);

// Makes ahead the kept mask drawTextRun draws a run from when it repaints
// every frame at `baselineOrigin`, a point of its window in logical pixels,
// on a window `deviceScale` times finer than logical pixels; empty where
// drawTextRun would not draw that run from a mask.
std::shared_ptr<TextRunMasks::Preparation> textRunMaskPreparation(QPointF baselineOrigin, const QString& text,
                                                                  const QFont& font, qreal deviceScale);

// Where drawTextRun puts ink around its baseline origin, in logical pixels,
// when it fills the run's outline on a device `deviceScale` times finer than
// logical pixels; empty when Qt draws the run from its glyph cache, whose
// ink only the drawing shows. Antialiasing may touch one more device pixel
// on each side.
QRectF outlineInkBounds(const QString& text, const QFont& font, qreal deviceScale);

}  // namespace ui
