#include "ui/paint/text_run_masks.h"

#include "ui/paint/mask_tinter.h"
#include "ui/paint/text_glow.h"

#include <cmath>

namespace ui {

namespace {

// Where in its first pixel a run starts, to this fraction of a pixel, tells
// its masks apart. Qt snaps outline points to 1/64 of a pixel after adding
// the position, so a mask matches the outline fill only if it is made at that
// very fraction: a coarser key would hand a run another's edges, up to four
// levels off; two places this close snap alike but for a rare point.
constexpr int kSubpixelSteps = 1 << 20;
// Every size of the brand word's pulse takes 0.9 MiB at ratio 1 and 3.5 MiB
// at ratio 2.
constexpr qint64 kSharedBudgetBytes = 4 * 1024 * 1024;

}  // namespace

TextRunMasks& TextRunMasks::shared() {
  static TextRunMasks masks(kSharedBudgetBytes);
  return masks;
}

bool TextRunMasks::draw(QPainter& painter, QPointF baselineOrigin, const QString& runKey,
                        const QPainterPath& outline, QColor color) {
  const QTransform& toDevice = painter.deviceTransform();
  const double scale = toDevice.m11();
  // A mask drawn 1:1 lands on whole device pixels only under a whole scale.
  if (toDevice.type() > QTransform::TxScale || scale != toDevice.m22() || scale < 1 ||
      scale != std::floor(scale) || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
    return false;
  const QPointF device = toDevice.map(baselineOrigin);
  QPoint whole(int(std::floor(device.x())), int(std::floor(device.y())));
  QPoint steps(int(std::lround((device.x() - whole.x()) * kSubpixelSteps)),
               int(std::lround((device.y() - whole.y()) * kSubpixelSteps)));
  if (steps.x() == kSubpixelSteps) whole.rx() += 1, steps.setX(0);
  if (steps.y() == kSubpixelSteps) whole.ry() += 1, steps.setY(0);
  const QString key = QStringLiteral("%1|%2|%3|%4").arg(runKey).arg(scale).arg(steps.x()).arg(steps.y());

  auto found = _masks.constFind(key);
  if (found == _masks.constEnd()) {
    const QPointF fraction = device - QPointF(whole);
    const QRect box = _maskBox(outline, scale, fraction);
    // Alpha8 rows are padded to four bytes.
    const qint64 bytes = qint64((box.width() + 3) & ~3) * box.height();
    if (_bytes + bytes > _budgetBytes) return false;
    Mask mask = _render(outline, scale, fraction, box);
    _bytes += mask.coverage.sizeInBytes();
    found = _masks.insert(key, std::move(mask));
  }
  const QPointF topLeft = toDevice.inverted().map(QPointF(whole + found->topLeft));
  MaskTinter::shared().draw(painter, topLeft, found->coverage, color);
  return true;
}

QRect TextRunMasks::_maskBox(const QPainterPath& outline, double scale, QPointF fraction) {
  const QRectF ink = QTransform::fromScale(scale, scale).mapRect(outline.boundingRect()).translated(fraction);
  // Antialiasing may touch a pixel beyond the outline's bounds.
  return QRect(QPoint(int(std::floor(ink.left())) - 1, int(std::floor(ink.top())) - 1),
               QPoint(int(std::ceil(ink.right())), int(std::ceil(ink.bottom()))));
}

TextRunMasks::Mask TextRunMasks::_render(const QPainterPath& outline, double scale, QPointF fraction,
                                         const QRect& box) {
  // Drawn as the glows' coverage is (textCoverageCanvas): black on premultiplied pixels.
  QImage canvas(box.size(), QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  {
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(fraction - QPointF(box.topLeft()));
    painter.scale(scale, scale);
    painter.fillPath(outline, Qt::black);
  }
  Mask mask{coverageOf(canvas), box.topLeft()};
  mask.coverage.setDevicePixelRatio(scale);
  return mask;
}

}  // namespace ui
