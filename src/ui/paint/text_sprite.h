#pragma once

// One line of styled text rendered once, with its glow, into a cached image,
// so that painting it again costs one image blit instead of a text layout
// and a blur. The cache is rebuilt only when the text or the style changes.

#include "ui/paint/text_style.h"

#include <QImage>
#include <QPainter>

namespace ui {

class TextSprite {
 public:
  void set(const QString& text, const TextStyle& style);
  // The line's own box (without the glow's spread), at the origin.
  QSizeF size() const { return _size; }
  // What paint() draws: the line with its glow, premultiplied; null for empty text.
  const QImage& image() const { return _image; }
  // Paints with the line's box at `topLeft`; the glow may spread beyond it.
  void paint(QPainter& painter, QPointF topLeft) const;
  // The area paint() touches for a box at `topLeft`.
  QRectF paintedRect(QPointF topLeft) const;

 private:
  void _render();

  QString _text;
  TextStyle _style;
  bool _valid = false;
  QSizeF _size;
  QImage _image;
  QPoint _imageOrigin;  // where the line's box starts inside _image
};

}  // namespace ui
