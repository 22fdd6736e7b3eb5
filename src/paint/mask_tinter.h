#pragma once

// Draws single-channel coverage masks (Format_Alpha8) in one colour, with the
// same pixels as a premultiplied image of that colour times the coverage, so
// that cached glows can be kept at one byte per pixel and tinted when drawn.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPointF>

namespace ui {

class MaskTinter {
 public:
  // The tinter every painter of glows shares; one scratch image serves them all.
  static MaskTinter& shared();

  // Draws `mask` with its top-left at `topLeft` in the painter's coordinates,
  // at the mask's device pixel ratio, in `color` and the painter's opacity;
  // a mask of a lower ratio than the painter's is scaled up to it smoothly.
  void draw(QPainter& painter, QPointF topLeft, const QImage& mask, QColor color);

  // The premultiplied scratch the masks are expanded into; it only grows, and
  // only for colours other than opaque black, which Qt draws from the mask itself.
  // The scratch grows in steps of this many pixels each way.
  static constexpr int kScratchGrowthStep = 64;
  // A mask scaled up onto whole device pixels and larger than this once
  // tinted is expanded a band of rows at a time, into a scratch of about
  // this size (bandScratchSize): on a 4K panel a pulse's glow would
  // otherwise hold megabytes for a picture blended once.
  static constexpr qsizetype kLargestScratchBytes = 256 * 1024;
  QSize bandScratchSize() const { return _bandScratch.size(); }
  QSize scratchSize() const { return _scratch.size(); }
  // Lets the scratch go, for when the screen that drew the large glows is
  // gone: on a 4K panel it holds megabytes that the next draw makes again.
  void releaseScratch();

 private:
  void _reserve(QSize size);
  void _tint(const QImage& mask, QColor color, qreal scale, QPointF phase);
  void _drawInBands(QPainter& painter, QPointF at, const QImage& mask, QColor color, qreal scale,
                    QPointF phase);

  QImage _scratch;
  QImage _bandScratch;
  // What the scratch holds now, so that a glow drawn again frame after frame
  // in the same colour is expanded once.
  qint64 _tintedKey = 0;
  QRgb _tintedColor = 0;
  qreal _tintedScale = 1.0;
  QPointF _tintedPhase;
};

}  // namespace ui
