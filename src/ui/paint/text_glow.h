#pragma once

// The glow of one run of text: its glyphs drawn as coverage into an alpha mask
// and blurred once, the single path by which both the shared glow cache and
// text sprites turn text into a soft shadow.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QSize>
#include <QString>

namespace ui {

// A premultiplied image of `imageSize` in `colour` whose alpha is the glyphs'
// coverage, drawn with the baseline starting at `baselineOrigin` and blurred
// with `sigma`. The caller leaves room around the text for the blur's spread.
QImage textGlow(const QString& text, const QFont& font, QSize imageSize, QPointF baselineOrigin, double sigma,
                QColor color);

}  // namespace ui
