/*
 * Shows a fixed text from a sprite in a widget sized to the painted area, shadow included, while
 * placing and measuring go by the text box.
 */
#include "slideshow/brand_label.h"

#include "paint/palette.h"
#include "paint/ratio_painter.h"

#include <QPainter>

#include <cmath>

namespace slideshow {

ui::TextStyle BrandLabel::style() {
  return {.fontSize = 56,
          .bold = true,
          .letterSpacing = 2,
          .color = ui::palette::color(ui::palette::kWhite),
          .shadow = ui::TextShadow{ui::palette::color(ui::palette::kBlack54), 8}};
}

BrandLabel::BrandLabel(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  _sprite.set(kText, style());
}

void BrandLabel::placeTextAt(QPoint topLeft) {
  const QRectF painted = _sprite.paintedRect(QPointF(0, 0));
  _textOffset = -painted.topLeft();
  // With ink starting at (-10, -12) and topLeft at (40, 40), the widget goes to (30, 28) and the
  // text is drawn at (10, 12) inside it.
  setGeometry(QRect(topLeft + painted.topLeft().toPoint(), painted.size().toSize()));
}

QRect BrandLabel::textRect() const { return QRectF(pos() + _textOffset, _sprite.size()).toAlignedRect(); }

void BrandLabel::paintEvent(QPaintEvent*) {
  ui::RatioPainter painter(this);
  _sprite.paint(painter, _textOffset);
}

}  // namespace slideshow
