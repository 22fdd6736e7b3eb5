#include "ui/paint/text_sprite.h"

#include "ui/paint/gaussian_blur.h"
#include "ui/paint/text_glow.h"
#include "ui/paint/text_run.h"

#include <QFontMetricsF>

#include <cmath>

namespace ui {

void TextSprite::set(const QString& text, const TextStyle& style) {
  if (_valid && text == _text && style == _style) return;
  _text = text;
  _style = style;
  _valid = true;
  _render();
}

void TextSprite::_render() {
  const QFont font = _style.font();
  const QFontMetricsF metrics(font);
  _size = QSizeF(metrics.horizontalAdvance(_text), metrics.height());
  const double sigma = _style.shadow ? sigmaForBlurRadius(_style.shadow->blurRadius) : 0.0;
  const bool glow = _style.shadow && _style.shadow->color.alpha() > 0;
  const int pad = (glow ? blurExtent(sigma) : 0) + 2;
  const QSize imageSize(int(std::ceil(_size.width())) + 2 * pad, int(std::ceil(_size.height())) + 2 * pad);
  _imageOrigin = QPoint(pad, pad);
  if (_text.isEmpty()) {
    _image = QImage();
    return;
  }
  const QPointF baseline(pad, pad + metrics.ascent());
  if (glow) {
    _image = textGlow(_text, font, imageSize, baseline, sigma, _style.shadow->color);
  } else {
    _image = QImage(imageSize, QImage::Format_ARGB32_Premultiplied);
    _image.fill(Qt::transparent);
  }
  QPainter p(&_image);
  drawTextRun(p, baseline, _text, font, _style.color);
}

void TextSprite::paint(QPainter& painter, QPointF topLeft) const {
  if (_image.isNull()) return;
  painter.drawImage(topLeft - QPointF(_imageOrigin), _image);
}

QRectF TextSprite::paintedRect(QPointF topLeft) const {
  return QRectF(topLeft - QPointF(_imageOrigin), QSizeF(_image.size()));
}

}  // namespace ui
