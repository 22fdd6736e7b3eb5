#pragma once

// One line of styled text rendered once, with its glow, into a cached image
// at the device pixel ratio it is painted at, so that painting it again costs
// one image blit instead of a text layout and a blur. The cache is rebuilt
// only when the text, the style or the painter's device pixel ratio changes,
// and only when it is next needed: a sprite set on a 4K panel is rendered
// once, at ratio 2, not first at 1 and again at its first paint. A wide glow
// is blurred on the design's grid and scaled up into the image (glowRatioFor):
// the text stays as sharp as the ratio allows.

#include "paint/text_style.h"

#include <QImage>
#include <QPainter>

namespace ui {

class TextSprite {
 public:
  void set(const QString& text, const TextStyle& style);
  // The line's own box (without the glow's spread), at the origin.
  QSizeF size() const { return _size; }
  // What paint() draws: the line with its glow, premultiplied, at the device
  // pixel ratio last painted at (1 before the first paint), cut down to its
  // ink; null for text without ink. Text and glow are two colours in one
  // image, so it stays four bytes a pixel.
  const QImage& image() const;
  // Renders now for a paint at `devicePixelRatio`, so that the paint itself
  // costs a blit: for work queued ahead of the frame that needs the sprite.
  // False when the sprite was rendered for that ratio already.
  bool prepare(qreal devicePixelRatio) const;
  // Paints with the line's box at `topLeft`; the glow may spread beyond it.
  void paint(QPainter& painter, QPointF topLeft) const;
  // The area paint() touches for a box at `topLeft`.
  QRectF paintedRect(QPointF topLeft) const;

 private:
  bool _hasGlow() const;
  double _sigma() const;
  void _render() const;
  QRect _textArea() const;
  void _cutDownToInk(QPoint areaOrigin) const;

  QString _text;
  TextStyle _style;
  bool _valid = false;
  QSizeF _size;
  QSize _imageSize;     // in logical pixels, whatever the ratio it is rendered at
  QPoint _imageOrigin;  // where the line's box starts inside _image, in logical pixels
  // Rendered again on the first paint at another device pixel ratio.
  mutable qreal _devicePixelRatio = 1.0;
  mutable bool _rendered = false;
  mutable QImage _image;
  // Where the image's cut starts inside the line's whole box, in logical pixels.
  mutable QPointF _inkOffset;
};

}  // namespace ui
