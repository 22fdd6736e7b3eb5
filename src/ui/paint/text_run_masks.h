#pragma once

// Coverage masks of large runs of text at device pixels, for a run painted
// again and again at the same size and sub-pixel position: a pulsing word
// passes the same sizes on every pulse, and filling its outline each frame
// costs several times what a tint and a blit of its mask cost.
//
// The masks share a budget in bytes. Once it is full the cache keeps what it
// holds and the rest is filled from the outline: a pulse cycles through its
// sizes, and under an evict-the-oldest rule a pulse with more sizes than fit
// would miss on every one of them.

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>

namespace ui {

class TextRunMasks {
 public:
  // The masks every painter of text shares.
  static TextRunMasks& shared();

  explicit TextRunMasks(qint64 budgetBytes) : _budgetBytes(budgetBytes) {}

  // Fills `outline` (a run's glyphs, its baseline at the origin) at
  // `baselineOrigin` in `color` from its mask, made and kept on first use.
  // Returns false, having drawn nothing, where the painter's transform is not
  // a plain whole-pixel scale or the budget is spent; the caller then fills
  // the outline itself. `runKey` names the run's text and font.
  bool draw(QPainter& painter, QPointF baselineOrigin, const QString& runKey, const QPainterPath& outline,
            QColor color);

  qint64 bytes() const { return _bytes; }
  int count() const { return int(_masks.size()); }

 private:
  struct Mask {
    QImage coverage;  // Alpha8, at the scale it was drawn at
    QPoint topLeft;   // in device pixels, from the whole pixel the baseline starts in
  };

  // Where a mask lies, in device pixels from the whole pixel its baseline starts in.
  static QRect _maskBox(const QPainterPath& outline, double scale, QPointF fraction);
  static Mask _render(const QPainterPath& outline, double scale, QPointF fraction, const QRect& box);

  qint64 _budgetBytes;
  qint64 _bytes = 0;
  QHash<QString, Mask> _masks;
};

}  // namespace ui
