#include "paint/text_sprite.h"

#include "paint/banded_image.h"
#include "paint/device_pixel_ratio.h"
#include "paint/gaussian_blur.h"
#include "paint/ink_bounds.h"
#include "paint/ratio_painter.h"
#include "paint/text_glow.h"
#include "paint/text_run.h"

#include <cmath>

namespace ui {

void TextSprite::set(const QString& text, const TextStyle& style) {
  if (_valid && text == _text && style == _style) return;
  _text = text;
  _style = style;
  _valid = true;
  _size = naturalTextSize(_text, _style);
  const int pad = (_hasGlow() ? blurExtent(_sigma()) : 0) + 2;
  _imageSize = QSize(int(std::ceil(_size.width())) + 2 * pad, int(std::ceil(_size.height())) + 2 * pad);
  _imageOrigin = QPoint(pad, pad);
  _rendered = false;
}

const QImage& TextSprite::image() const {
  if (!_rendered) _render();
  return _image;
}

bool TextSprite::_hasGlow() const { return _style.shadow && _style.shadow->color.alpha() > 0; }

double TextSprite::_sigma() const {
  return _style.shadow ? sigmaForBlurRadius(_style.shadow->blurRadius) : 0.0;
}

void TextSprite::_render() const {
  _rendered = true;
  if (_text.isEmpty()) {
    _image = QImage();
    return;
  }
  const QFont font = _style.font();
  const QPointF baseline(_imageOrigin.x(), _imageOrigin.y() + lineMetrics(_style).ascent);
  QRect area;
  if (_hasGlow()) {
    const qreal glowRatio = glowRatioFor(_devicePixelRatio, _sigma());
    const QImage glow = textGlowMask(_text, font, _imageSize, baseline, _sigma(), glowRatio);
    if (glowRatio == _devicePixelRatio) {
      _image = tintedCoverage(glow, _style.shadow->color);
    } else {
      _image = QImage(scaledCoverageSize(glow.size(), _devicePixelRatio / glowRatio, QPointF()),
                      QImage::Format_ARGB32_Premultiplied);
      _image.setDevicePixelRatio(_devicePixelRatio);
      tintScaledCoverageInto(glow, _style.shadow->color, _devicePixelRatio / glowRatio, QPointF(), _image);
    }
    area = _image.rect();
  } else {
    area = _textArea();
    _image = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
    _image.setDevicePixelRatio(_devicePixelRatio);
    _image.fill(Qt::transparent);
  }
  {
    RatioPainter p(&_image);
    // Whole device pixels: the glyphs land on the same grid as in the whole box.
    p.translate(-QPointF(area.topLeft()) / _devicePixelRatio);
    // A large run is one fill of its outline, which blends each pixel once:
    // on a clear image Source writes what SourceOver would without reading
    // the pixels back, twice as fast for a translucent colour.
    if (!_hasGlow() && !outlineInkBounds(_text, font, _devicePixelRatio).isEmpty())
      p.setCompositionMode(QPainter::CompositionMode_Source);
    drawTextRun(p, baseline, _text, font, _style.color);
  }
  _cutDownToInk(area.topLeft());
}

// Two clear pixels stay around the ink, so that a smoothly scaled draw
// samples the same zeros at the edge.
constexpr int kClearMargin = 2;

QRect TextSprite::_textArea() const {
  // The box is as tall as the font's whole line and much of it stays clear.
  // A large run's outline tells where its ink can go before it is drawn, so
  // only that much is allocated and cleared: on a 4K panel the whole box of
  // a long line is megabytes that are mostly cut away again.
  const QRect whole(0, 0, int(std::ceil(_imageSize.width() * _devicePixelRatio)),
                    int(std::ceil(_imageSize.height() * _devicePixelRatio)));
  const QPointF baseline(_imageOrigin.x(), _imageOrigin.y() + lineMetrics(_style).ascent);
  // The painter is shifted by the area's corner, in logical pixels: only a
  // power-of-two ratio (1, 2 on a 4K panel) shifts the glyphs by exactly
  // whole device pixels, with no rounding that could move an edge a level.
  int exponent = 0;
  if (std::frexp(_devicePixelRatio, &exponent) != 0.5) return whole;
  const QRectF ink = outlineInkBounds(_text, _style.font(), _devicePixelRatio);
  if (ink.isEmpty()) return whole;
  const QRectF device(ink.topLeft() + baseline, ink.size());
  const QRectF scaled(device.topLeft() * _devicePixelRatio, device.size() * _devicePixelRatio);
  // One more pixel for antialiasing on each side, then the clear margin.
  constexpr int kGrow = kClearMargin + 1;
  return scaled.toAlignedRect().adjusted(-kGrow, -kGrow, kGrow, kGrow) & whole;
}

namespace {

// The part of `image` inside `rect`, sharing its pixels. When the cut keeps
// most of the image, a copy would only cost fresh pages for the same bytes:
// on a virtual machine the first touch of a megabyte takes milliseconds.
QImage sharedPart(const QImage& image, const QRect& rect) {
  if (rect == image.rect()) return image;
  auto* owner = new QImage(image);
  const uchar* first = owner->constScanLine(rect.top()) + qsizetype(rect.left()) * (owner->depth() / 8);
  QImage part(
      const_cast<uchar*>(first), rect.width(), rect.height(), owner->bytesPerLine(), owner->format(),
      [](void* info) { delete static_cast<QImage*>(info); }, owner);
  part.setDevicePixelRatio(image.devicePixelRatio());
  return part;
}

}  // namespace

void TextSprite::_cutDownToInk(QPoint areaOrigin) const {
  // Whole device pixels are cut, so the pixels left keep their place on the grid.
  const QRect kept = inkBoundsWithMargin(_image, kClearMargin);
  _inkOffset = QPointF(areaOrigin + kept.topLeft()) / _devicePixelRatio;
  if (kept.isEmpty()) {
    _image = QImage();
  } else if (4 * qsizetype(kept.width()) * kept.height() >= 3 * qsizetype(_image.width()) * _image.height()) {
    _image = sharedPart(_image, kept);
  } else if (kept != _image.rect()) {
    _image = _image.copy(kept);
  }
}

bool TextSprite::prepare(qreal devicePixelRatio) const {
  if (devicePixelRatio != _devicePixelRatio) {
    _devicePixelRatio = devicePixelRatio;
    _rendered = false;
  }
  if (_rendered) return false;
  _render();
  return true;
}

void TextSprite::paint(QPainter& painter, QPointF topLeft) const {
  if (_text.isEmpty()) return;
  prepare(paintDevicePixelRatio(painter));
  if (_image.isNull()) return;
  drawImageInBands(painter, topLeft - QPointF(_imageOrigin) + _inkOffset, _image);
}

QRectF TextSprite::paintedRect(QPointF topLeft) const {
  return QRectF(topLeft - QPointF(_imageOrigin), QSizeF(_imageSize));
}

}  // namespace ui
