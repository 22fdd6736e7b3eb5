#pragma once

// The glow of one run of text: its glyphs drawn as coverage into an alpha mask
// and blurred once, the single path by which both the shared glow cache and
// text sprites turn text into a soft shadow.

#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>

namespace ui {

// The device pixel ratio a glow of `sigma` (logical pixels) drawn at
// `paintRatio` is made at. Above the design's own grid (ratio 1) a wide blur
// has nothing finer to show, so it is made on that grid, with a quarter of
// the bytes and the work at ratio 2, and scaled up smoothly where it is
// drawn; a narrow one (sigma under kFinestSigmaOnDesignGrid) is made at the
// ratio it is drawn at, as is every glow at ratio 1 or below.
constexpr double kFinestSigmaOnDesignGrid = 2.0;
qreal glowRatioFor(qreal paintRatio, double sigma);

// An Alpha8 mask of `imageSize` logical pixels, made at `devicePixelRatio`:
// the glyphs' coverage, drawn with the baseline starting at `baselineOrigin`
// and blurred with `sigma`, both in logical pixels. The caller leaves room
// around the text for the blur's spread.
QImage textGlowMask(const QString& text, const QFont& font, QSize imageSize, QPointF baselineOrigin,
                    double sigma, qreal devicePixelRatio);
// The same mask before its blur: the glyphs' coverage alone.
QImage textCoverageMask(const QString& text, const QFont& font, QSize imageSize, QPointF baselineOrigin,
                        qreal devicePixelRatio);

// The same coverage drawn a few rows at a time, for a line too large to draw
// inside one frame: a canvas of the mask's device size, then its device rows
// `firstRow` up to `endRow` drawn (any order, each once), then the mask.
// Every row comes out as textCoverageMask draws it.
QImage textCoverageCanvas(QSize imageSize, qreal devicePixelRatio);
void drawTextCoverageRows(QImage& canvas, const QString& text, const QFont& font, QPointF baselineOrigin,
                          int firstRow, int endRow);
QImage coverageOf(const QImage& canvas);
// The coverage of `area` of the canvas alone: cutting it out of the whole
// mask would make and touch a second image the size of the canvas.
QImage coverageOf(const QImage& canvas, const QRect& area);

}  // namespace ui
