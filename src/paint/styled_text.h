#pragma once

// Paints one line of text in a TextStyle: letter spacing through the font,
// and a glow (a shadow at offset (0, 0)) from the shared GlowCache, so that
// repainting the same line at the same size never blurs again.

#include "paint/text_run.h"
#include "paint/text_style.h"

#include <QPainter>
#include <QRectF>

namespace ui {

// The glow is drawn first, in the shadow's colour at the shadow's opacity;
// a fully transparent shadow draws nothing.
void paintStyledText(QPainter& painter, QPointF baselineOrigin, const QString& text, const TextStyle& style,
                     Repaints repaints = Repaints::Rarely);

// The area paintStyledText touches: the glyphs' ink and the glow's spread.
QRectF styledTextInkRect(QPointF baselineOrigin, const QString& text, const TextStyle& style);

}  // namespace ui
