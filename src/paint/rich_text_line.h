#pragma once

// One unwrapped line made of text pieces, each in its own style over a base
// style, and inline blocks of fixed size that paint themselves, vertically
// centred on the line; it measures its natural size and paints at any place.

#include "paint/text_style.h"

#include <QMarginsF>
#include <QPainter>
#include <QRectF>

#include <functional>
#include <optional>
#include <vector>

namespace ui {

// What a text piece changes of the line's base style; unset fields inherit it.
struct TextSpanStyle {
  std::optional<double> fontSize;
  std::optional<bool> bold;
  std::optional<double> letterSpacing;
  std::optional<QColor> color;
  std::optional<TextShadow> shadow;

  TextStyle over(const TextStyle& base) const;
};

// A piece of fixed size laid out like a character: it takes `size` plus its
// margins on the line and is centred vertically on the line.
struct InlineBlock {
  using Painter = std::function<void(QPainter& painter, const QRectF& box)>;
  InlineBlock(QSizeF size, Painter paint, double marginLeft = 0.0, double marginRight = 0.0)
      : size(size), marginLeft(marginLeft), marginRight(marginRight), paint(std::move(paint)) {}

  QSizeF size;
  double marginLeft = 0.0;
  double marginRight = 0.0;
  // Paints into `box` (margins excluded), in the painter's current coordinates.
  Painter paint;
  // How far paint() may reach beyond `box`, for repaint areas (a scaled word).
  QMarginsF overflow;
};

class RichTextLine {
 public:
  explicit RichTextLine(TextStyle base = {});

  RichTextLine& addText(const QString& text, const TextSpanStyle& style = {});
  RichTextLine& addBlock(InlineBlock block);

  const TextStyle& baseStyle() const { return _base; }
  int pieceCount() const { return int(_pieces.size()); }
  bool isBlock(int index) const { return _pieces[index].block.has_value(); }
  // A text piece's resolved style (the base style for a block).
  const TextStyle& pieceStyle(int index) const { return _pieces[index].style; }
  QString pieceText(int index) const { return _pieces[index].text; }

  // The natural size of the line: every advance and margin side by side, and
  // the taller of the text's ascent plus descent and the tallest block. An
  // empty line keeps the base style's height.
  QSizeF size() const;
  // The text baseline, from the line's top.
  double baseline() const;
  // A piece's box with the line's top-left at the origin: a text piece's
  // advance by its font's ascent plus descent, a block's own box without margins.
  QRectF pieceRect(int index) const;

  void paint(QPainter& painter, QPointF topLeft) const;
  // The area paint() touches, glows and block overflow included.
  QRectF paintedRect(QPointF topLeft) const;

 private:
  struct Piece {
    QString text;
    TextStyle style;
    std::optional<InlineBlock> block;
    double x = 0.0;        // left edge of the piece's box
    double advance = 0.0;  // the box's width
    double ascent = 0.0;
    double descent = 0.0;
  };
  double _textHeight() const { return _ascent + _descent; }

  TextStyle _base;
  std::vector<Piece> _pieces;
  double _width = 0.0;
  double _ascent = 0.0;
  double _descent = 0.0;
  double _blockHeight = 0.0;
};

}  // namespace ui
