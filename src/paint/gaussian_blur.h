#pragma once

// Gaussian blur of a coverage mask, for glows and soft dots. Qt has no public
// function that blurs an image; QGraphicsBlurEffect blurs a widget's rendering
// again on every paint of that widget, whereas the kiosk blurs a glyph mask
// once and caches the result. So the blur is written here as three box passes
// per axis. Box widths are whole odd numbers, so the spread only approximates
// sigma: within 6 % from sigma 3 up, 9 % at sigma 2 and 18 % at sigma 1.

#include <QColor>
#include <QImage>

#include <array>

namespace ui {

// The sigma a shadow of the given blur radius uses.
double sigmaForBlurRadius(double blurRadius);
// How far a blur of this sigma spreads beyond the mask's edge.
int blurExtent(double sigma);

// Blurs an Alpha8 image in place.
void blurAlphaMask(QImage& alphaMask, double sigma);
// The same blur as separate passes (three horizontal, three vertical,
// interleaved), for work spread over frames: passes 0 .. blurPassCount - 1
// run in order leave exactly what blurAlphaMask leaves. A pass works line by
// line, each line on its own (rows for an even pass, columns for an odd one),
// so it may also run a few lines at a time: lines `firstLine` up to
// `endLine`, of the mask's blurPassLines.
int blurPassCount(double sigma);
int blurPassLines(const QImage& alphaMask, int pass);
void blurAlphaMaskPass(QImage& alphaMask, double sigma, int pass, int firstLine, int endLine);
// The premultiplied pixel of `colour` at each coverage 0..255.
using CoverageColors = std::array<QRgb, 256>;
CoverageColors coverageColors(QColor color);
// Writes `colour` times the Alpha8 mask's coverage into the top-left of
// `into`, a premultiplied ARGB image at least as large as the mask.
void tintCoverageInto(const QImage& alphaMask, QColor color, QImage& into);
// Only the mask's rows `firstRow` up to `endRow`, into the top of `into`.
void tintCoverageInto(const QImage& alphaMask, QColor color, QImage& into, int firstRow, int endRow);
// The pixels a mask covers once scaled up by `scale` (1 or more) with its
// top-left `phase` (0 to 1 each way) into its first pixel.
QSize scaledCoverageSize(QSize maskSize, qreal scale, QPointF phase);
// The same as tintCoverageInto, with the mask scaled up by `scale` on the
// way and its top-left `phase` into the first pixel, each pixel sampled
// bilinearly at its centre, into the top-left of `into` (at least
// scaledCoverageSize large): for a mask kept on a coarser grid than the one
// it is drawn on, as Qt's smooth scaling would sample it. With a row range,
// only rows `firstRow` up to `endRow` of that are made, into the top of
// `into`, which then needs only that many rows.
void tintScaledCoverageInto(const QImage& alphaMask, QColor color, qreal scale, QPointF phase, QImage& into);
void tintScaledCoverageInto(const QImage& alphaMask, QColor color, qreal scale, QPointF phase, QImage& into,
                            int firstRow, int endRow);
// A premultiplied ARGB image of `colour` whose alpha is the Alpha8 mask's
// coverage, at the mask's device pixel ratio.
QImage tintedCoverage(const QImage& alphaMask, QColor color);
// A premultiplied ARGB image of `colour` whose alpha is the blurred mask.
QImage coloredBlur(const QImage& alphaMask, double sigma, QColor color);

}  // namespace ui
