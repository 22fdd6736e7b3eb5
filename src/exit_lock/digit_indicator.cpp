/*
 * Draws the row of circles from a bare count, so the digits themselves never reach this widget.
 * The count also sets the number of icons, and through it the size hint and the position of the
 * row.
 */
#include "exit_lock/digit_indicator.h"
#include "paint/ratio_painter.h"

#include <QPainter>

namespace exit_lock {

namespace {
// Circle glyphs fill 20 of their box's 24 units; the outline is 2 units wide.
constexpr double kGlyphFraction = 20.0 / 24.0;
// At the icon size of 18 the circle is 15 wide and the outline 1.5.
constexpr double kStrokeFraction = 2.0 / 24.0;
}  // namespace

DigitIndicator::DigitIndicator(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DigitIndicator::setCount(int digits) {
  if (digits == _count) return;
  _count = digits;
  update();
}

QSize DigitIndicator::sizeHint() const { return minimumSizeHint(); }

QSize DigitIndicator::minimumSizeHint() const {
  // Up to four digits need 96 × 34; six need 132 × 34.
  return {2 * kPaddingX + iconCount() * kIconSize, 2 * kPaddingY + kIconSize};
}

QRectF DigitIndicator::iconRect(int index) const {
  // In a widget 232 wide, four icons start at (232 - 72) / 2 = 80, so icon 2 is at 116.
  const double rowLeft = (width() - iconCount() * kIconSize) / 2.0;
  return {rowLeft + index * kIconSize, double(kPaddingY), double(kIconSize), double(kIconSize)};
}

void DigitIndicator::paintEvent(QPaintEvent*) {
  ui::RatioPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(ui::palette::color(kBackground));
  painter.drawRoundedRect(rect(), kRadius, kRadius);
  const double diameter = kIconSize * kGlyphFraction;
  const double stroke = kIconSize * kStrokeFraction;
  for (int i = 0; i < iconCount(); ++i) {
    const QPointF centre = iconRect(i).center();
    if (i < _count) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(ui::palette::color(kFilled));
      painter.drawEllipse(centre, diameter / 2, diameter / 2);
    } else {
      painter.setPen(QPen(ui::palette::color(kOutlined), stroke));
      painter.setBrush(Qt::NoBrush);
      // The pen straddles the path, so the radius shrinks by half a stroke: 6.75 + 0.75 = 7.5, the
      // radius of a filled circle.
      const double r = (diameter - stroke) / 2;
      painter.drawEllipse(centre, r, r);
    }
  }
}

}  // namespace exit_lock
