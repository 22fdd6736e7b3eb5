/*
 * Draws one line of text, with an optional glow, into an image at the painter's device pixel ratio
 * and blits that image on later paints. set() measures the line and marks the image stale; drawing
 * waits until image(), prepare() or paint() asks for it. _render() puts the glow down first, draws
 * the glyphs over it and then crops the clear border. The crop's shift is kept in _inkOffset,
 * which paint() adds back so that the text stays in place.
 */
#include "ui/paint/text_sprite.h"

#include "ui/paint/banded_image.h"
#include "ui/paint/device_pixel_ratio.h"
#include "ui/paint/gaussian_blur.h"
#include "ui/paint/ink_bounds.h"
#include "ui/paint/ratio_painter.h"
#include "ui/paint/text_glow.h"
#include "ui/paint/text_run.h"

#include <cmath>

namespace ui {

void TextSprite::set(const QString& text, const TextStyle& style) {
  if (_valid && text == _text && style == _style) return;
  _text = text;
  _style = style;
  _valid = true;
  _size = naturalTextSize(_text, _style);
  // The pad holds the blur's reach plus 2 on each side. Without a glow, a line of 100.2 x 20 gets
  // an image of 105 x 24.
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
  if (_hasGlow()) {
    const qreal glowRatio = glowRatioFor(_devicePixelRatio, _sigma());
    const QImage glow = textGlowMask(_text, font, _imageSize, baseline, _sigma(), glowRatio);
    // A mask made at the device ratio needs only a tint. Otherwise it is scaled while tinted: with
    // a device ratio of 2 and a glow ratio of 0.5, by 4.
    if (glowRatio == _devicePixelRatio) {
      _image = tintedCoverage(glow, _style.shadow->color);
    } else {
      _image = QImage(scaledCoverageSize(glow.size(), _devicePixelRatio / glowRatio, QPointF()),
                      QImage::Format_ARGB32_Premultiplied);
      _image.setDevicePixelRatio(_devicePixelRatio);
      tintScaledCoverageInto(glow, _style.shadow->color, _devicePixelRatio / glowRatio, QPointF(), _image);
    }
  } else {
    _image = QImage(QSize(int(std::ceil(_imageSize.width() * _devicePixelRatio)),
                          int(std::ceil(_imageSize.height() * _devicePixelRatio))),
                    QImage::Format_ARGB32_Premultiplied);
    _image.setDevicePixelRatio(_devicePixelRatio);
    _image.fill(Qt::transparent);
  }
  {
    RatioPainter p(&_image);
    drawTextRun(p, baseline, _text, font, _style.color);
  }
  _cutDownToInk();
}

void TextSprite::_cutDownToInk() const {
  // The box is as tall as the font's whole line and much of it stays clear.
  // Two clear pixels stay around the ink, so that a smoothly scaled draw
  // samples the same zeros at the edge; whole device pixels are cut, so the
  // pixels left keep their place on the grid.
  constexpr int kClearMargin = 2;
  const QRect kept = inkBoundsWithMargin(_image, kClearMargin);
  // The crop is in device pixels and paint() works in logical ones: at ratio 2, a crop starting at
  // (6, 10) gives an offset of (3, 5).
  _inkOffset = QPointF(kept.topLeft()) / _devicePixelRatio;
  if (kept.isEmpty()) {
    _image = QImage();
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
  // Uses the size before the crop, so the answer is known without rendering and still covers the
  // cropped image.
  return QRectF(topLeft - QPointF(_imageOrigin), QSizeF(_imageSize));
}

}  // namespace ui
