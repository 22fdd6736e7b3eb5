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
  // a plain scale or the budget is spent; the caller then fills the outline
  // itself. `runKey` names the run's text and font.
  bool draw(QPainter& painter, QPointF baselineOrigin, const QString& runKey, const QPainterPath& outline,
            QColor color);

  // Makes, a band of rows per step, the mask `draw` will want for a run
  // painted at `baselineOrigin` in a window's logical pixels (a widget's own
  // point mapped to its window) under the window's `scale`: a large mask at
  // ratio 2 costs a frame's budget to fill, and the frame that first draws it
  // has its own work to do.
  class Preparation {
   public:
    Preparation(TextRunMasks& masks, double scale, QPointF baselineOrigin, QString runKey,
                QPainterPath outline);
    // The most steps the mask takes; none where `draw` would not use a mask.
    int stepCount() const { return _stepCount; }
    // Fills the next band; returns false, having done nothing, once the mask
    // is made, was already held, or no longer fits the budget.
    bool step();

   private:
    TextRunMasks& _masks;
    QString _key;
    QPainterPath _outline;
    double _scale;
    QPointF _fraction;
    QRect _box;
    int _rowsPerStep = 0;
    int _stepCount = 0;
    int _rowsDone = 0;
    QImage _coverage;
  };

  // Lets every mask go, for when the runs they were kept for are no longer shown.
  void clear();

  qint64 bytes() const { return _bytes; }
  int count() const { return int(_masks.size()); }

 private:
  struct Mask {
    QImage coverage;  // Alpha8, at the scale it was drawn at
    QPoint topLeft;   // in device pixels, from the whole pixel the baseline starts in
  };
  // Where a run's baseline starts on the device, and the name of its mask there.
  struct Placement {
    QPoint whole;      // the device pixel it starts in
    QPointF fraction;  // where in that pixel
    QString key;
  };

  static bool _usesMasks(double scale) { return scale > 0; }
  static Placement _place(const QString& runKey, double scale, QPointF device);
  // Where a mask lies, in device pixels from the whole pixel its baseline starts in.
  static QRect _maskBox(const QPainterPath& outline, double scale, QPointF fraction);
  static qint64 _bytesOf(const QRect& box);
  // Fills the mask's device rows `firstRow` up to `endRow` into `coverage`.
  static void _renderRows(QImage& coverage, const QPainterPath& outline, double scale, QPointF fraction,
                          const QRect& box, int firstRow, int endRow);
  bool _fits(const QRect& box) const { return _bytes + _bytesOf(box) <= _budgetBytes; }
  const Mask& _keep(const QString& key, QImage coverage, const QRect& box, double scale);

  qint64 _budgetBytes;
  qint64 _bytes = 0;
  QHash<QString, Mask> _masks;
};

}  // namespace ui
