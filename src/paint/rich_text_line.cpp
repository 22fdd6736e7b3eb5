#include "paint/rich_text_line.h"

#include "paint/styled_text.h"

#include <algorithm>

namespace ui {

TextStyle TextSpanStyle::over(const TextStyle& base) const {
  TextStyle style = base;
  if (fontSize) style.fontSize = *fontSize;
  if (bold) style.bold = *bold;
  if (letterSpacing) style.letterSpacing = *letterSpacing;
  if (color) style.color = *color;
  if (shadow) style.shadow = *shadow;
  return style;
}

RichTextLine::RichTextLine(TextStyle base) : _base(std::move(base)) {
  const LineMetrics metrics = lineMetrics(_base);
  _ascent = metrics.ascent;
  _descent = metrics.descent;
}

RichTextLine& RichTextLine::addText(const QString& text, const TextSpanStyle& style) {
  if (text.isEmpty()) return *this;
  Piece piece{text, style.over(_base), std::nullopt};
  const LineMetrics metrics = lineMetrics(piece.style);
  piece.x = _width;
  piece.advance = textAdvance(text, piece.style);
  piece.ascent = metrics.ascent;
  piece.descent = metrics.descent;
  _width += piece.advance;
  _ascent = std::max(_ascent, piece.ascent);
  _descent = std::max(_descent, piece.descent);
  _pieces.push_back(std::move(piece));
  return *this;
}

RichTextLine& RichTextLine::addBlock(InlineBlock block) {
  Piece piece{QString(), _base, std::move(block)};
  piece.x = _width + piece.block->marginLeft;
  piece.advance = piece.block->size.width();
  _width = piece.x + piece.advance + piece.block->marginRight;
  _blockHeight = std::max(_blockHeight, piece.block->size.height());
  _pieces.push_back(std::move(piece));
  return *this;
}

QSizeF RichTextLine::size() const { return {_width, std::max(_textHeight(), _blockHeight)}; }

double RichTextLine::baseline() const { return (size().height() - _textHeight()) / 2.0 + _ascent; }

QRectF RichTextLine::pieceRect(int index) const {
  const Piece& piece = _pieces[index];
  if (piece.block) {
    const QSizeF box = piece.block->size;
    return {piece.x, (size().height() - box.height()) / 2.0, box.width(), box.height()};
  }
  return {piece.x, baseline() - piece.ascent, piece.advance, piece.ascent + piece.descent};
}

void RichTextLine::paint(QPainter& painter, QPointF topLeft) const {
  const double baselineY = topLeft.y() + baseline();
  for (int i = 0; i < pieceCount(); ++i) {
    const Piece& piece = _pieces[i];
    if (piece.block) {
      if (piece.block->paint) {
        painter.save();
        piece.block->paint(painter, pieceRect(i).translated(topLeft));
        painter.restore();
      }
    } else {
      paintStyledText(painter, QPointF(topLeft.x() + piece.x, baselineY), piece.text, piece.style);
    }
  }
}

QRectF RichTextLine::paintedRect(QPointF topLeft) const {
  QRectF area(topLeft, size());
  const double baselineY = topLeft.y() + baseline();
  for (int i = 0; i < pieceCount(); ++i) {
    const Piece& piece = _pieces[i];
    if (piece.block)
      area |= pieceRect(i).translated(topLeft) + piece.block->overflow;
    else
      area |= styledTextInkRect(QPointF(topLeft.x() + piece.x, baselineY), piece.text, piece.style);
  }
  return area;
}

}  // namespace ui
