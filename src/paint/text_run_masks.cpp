#include "paint/text_run_masks.h"

#include "paint/device_pixel_ratio.h"
#include "paint/mask_tinter.h"
#include "paint/work_per_job.h"

#include <algorithm>
#include <cmath>
#include <utility>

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
// A painter's scale and its device's ratio both come from the same setting,
// yet one may pass through a product the other does not.
constexpr double kRatioTolerance = 1e-9;

}  // namespace

TextRunMasks& TextRunMasks::shared() {
  static TextRunMasks masks(kSharedBudgetBytes);
  return masks;
}

TextRunMasks::Placement TextRunMasks::_place(const QString& runKey, double scale, QPointF device) {
  QPoint whole(int(std::floor(device.x())), int(std::floor(device.y())));
  QPoint steps(int(std::lround((device.x() - whole.x()) * kSubpixelSteps)),
               int(std::lround((device.y() - whole.y()) * kSubpixelSteps)));
  if (steps.x() == kSubpixelSteps) whole.rx() += 1, steps.setX(0);
  if (steps.y() == kSubpixelSteps) whole.ry() += 1, steps.setY(0);
  return {whole, device - QPointF(whole),
          QStringLiteral("%1|%2|%3|%4").arg(runKey).arg(scale).arg(steps.x()).arg(steps.y())};
}

bool TextRunMasks::draw(QPainter& painter, QPointF baselineOrigin, const QString& runKey,
                        const QPainterPath& outline, QColor color) {
  const QTransform& toDevice = painter.deviceTransform();
  const double scale = toDevice.m11();
  // A mask drawn 1:1 is made on the device's own grid, at any scale that
  // neither turns nor stretches one axis more than the other. Below the
  // device's own ratio (a painter scaling down) the tinter would take the
  // mask for one kept on a coarser grid and scale it up.
  if (toDevice.type() > QTransform::TxScale || scale != toDevice.m22() || !_usesMasks(scale) ||
      scale < paintDevicePixelRatio(painter) - kRatioTolerance ||
      painter.compositionMode() != QPainter::CompositionMode_SourceOver)
    return false;
  const Placement place = _place(runKey, scale, toDevice.map(baselineOrigin));
  auto found = _masks.constFind(place.key);
  const Mask* mask = found == _masks.constEnd() ? nullptr : &*found;
  if (!mask) {
    const QRect box = _maskBox(outline, scale, place.fraction);
    if (!_fits(box)) return false;
    QImage coverage(box.size(), QImage::Format_Alpha8);
    _renderRows(coverage, outline, scale, place.fraction, box, 0, box.height());
    mask = &_keep(place.key, std::move(coverage), box, scale);
  }
  const QPointF topLeft = toDevice.inverted().map(QPointF(place.whole + mask->topLeft));
  MaskTinter::shared().draw(painter, topLeft, mask->coverage, color);
  return true;
}

void TextRunMasks::clear() {
  _masks.clear();
  _bytes = 0;
}

const TextRunMasks::Mask& TextRunMasks::_keep(const QString& key, QImage coverage, const QRect& box,
                                              double scale) {
  coverage.setDevicePixelRatio(scale);
  _bytes += coverage.sizeInBytes();
  return *_masks.insert(key, Mask{std::move(coverage), box.topLeft()});
}

QRect TextRunMasks::_maskBox(const QPainterPath& outline, double scale, QPointF fraction) {
  const QRectF ink = QTransform::fromScale(scale, scale).mapRect(outline.boundingRect()).translated(fraction);
  // Antialiasing may touch a pixel beyond the outline's bounds.
  return QRect(QPoint(int(std::floor(ink.left())) - 1, int(std::floor(ink.top())) - 1),
               QPoint(int(std::ceil(ink.right())), int(std::ceil(ink.bottom()))));
}

qint64 TextRunMasks::_bytesOf(const QRect& box) {
  // Alpha8 rows are padded to four bytes.
  return qint64((box.width() + 3) & ~3) * box.height();
}

void TextRunMasks::_renderRows(QImage& coverage, const QPainterPath& outline, double scale, QPointF fraction,
                               const QRect& box, int firstRow, int endRow) {
  // Drawn as the glows' coverage is (textCoverageCanvas): black on
  // premultiplied pixels. A band moves the outline by whole device rows, which
  // leaves every pixel's coverage as it is.
  QImage canvas(box.width(), endRow - firstRow, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  {
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(fraction - QPointF(box.left(), box.top() + firstRow));
    painter.scale(scale, scale);
    painter.fillPath(outline, Qt::black);
  }
  for (int y = firstRow; y < endRow; ++y) {
    const auto* pixels = reinterpret_cast<const QRgb*>(canvas.constScanLine(y - firstRow));
    uchar* alphas = coverage.scanLine(y);
    for (int x = 0; x < box.width(); ++x) alphas[x] = uchar(qAlpha(pixels[x]));
  }
}

TextRunMasks::Preparation::Preparation(TextRunMasks& masks, double scale, QPointF baselineOrigin,
                                       QString runKey, QPainterPath outline)
    : _masks(masks), _outline(std::move(outline)), _scale(scale) {
  if (!_usesMasks(scale)) return;
  const Placement place = _place(runKey, scale, baselineOrigin * scale);
  _key = place.key;
  _fraction = place.fraction;
  _box = _maskBox(_outline, scale, _fraction);
  _rowsPerStep = rowsPerJob(_box.width(), kDrawnPixelWork);
  _stepCount = jobsFor(_box.width(), _box.height(), kDrawnPixelWork);
}

bool TextRunMasks::Preparation::step() {
  if (_rowsDone >= _box.height() || _masks._masks.contains(_key) || !_masks._fits(_box)) return false;
  if (_coverage.isNull()) _coverage = QImage(_box.size(), QImage::Format_Alpha8);
  const int endRow = std::min(_box.height(), _rowsDone + _rowsPerStep);
  _renderRows(_coverage, _outline, _scale, _fraction, _box, _rowsDone, endRow);
  _rowsDone = endRow;
  if (_rowsDone == _box.height()) _masks._keep(_key, std::exchange(_coverage, QImage()), _box, _scale);
  return true;
}

}  // namespace ui
