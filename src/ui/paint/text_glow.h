#pragma once

// The glow of one run of text: its glyphs drawn as coverage into an alpha mask
// and blurred once, the single path by which both the shared glow cache and
// text sprites turn text into a soft shadow.

#include <QFont>
#include <QImage>
#include <QPointF>
#include <QSize>
#include <QString>

namespace ui {

// An Alpha8 mask of `imageSize` logical pixels, made at `devicePixelRatio`:
// the glyphs' coverage, drawn with the baseline starting at `baselineOrigin`
// and blurred with `sigma`, both in logical pixels. The caller leaves room
// around the text for the blur's spread.
QImage textGlowMask(const QString& text, const QFont& font, QSize imageSize, QPointF baselineOrigin,
                    double sigma, qreal devicePixelRatio);
// The same mask before its blur: the glyphs' coverage alone.
QImage textCoverageMask(const QString& text, const QFont& font, QSize imageSize, QPointF baselineOrigin,
                        qreal devicePixelRatio);

}  // namespace ui
