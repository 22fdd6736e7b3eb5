/*
 * Draws the key in layers: shadow, face, pressed tint, then the label or the icon. The key string
 * chosen at construction decides between the last two and is what the keypad's owner looks a key
 * up by.
 */
#include "exit_lock/keypad_key.h"

#include "paint/ratio_painter.h"
#include "paint/theme.h"

#include <QPainter>
#include <QPainterPath>

namespace exit_lock {

namespace {
// A raised key rests one pixel above a soft edge of shadow.
constexpr QRgb kShadow = 0x33000000;
constexpr double kKeyPressedOverlayOpacity = 0.10;
}  // namespace

KeypadKey::KeypadKey(const QString& key, QWidget* parent) : QPushButton(parent), _key(key) {
  setFixedSize(kSize, kSize);
  setFocusPolicy(Qt::NoFocus);
  setAccessibleName(key == kBackspace ? QStringLiteral("backspace") : key);
  // Backspace gets no button text, since its icon is painted; the accessible name above stands in
  // for it.
  if (key != kBackspace) setText(key);
  setFont(ui::appFont(kFontSize, true));
}

void KeypadKey::paintEvent(QPaintEvent*) {
  ui::RatioPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // One pixel shorter than the widget, so that the shadow, shifted down by one, still fits inside
  // the 48 pixels.
  const QRectF face(0, 0, kSize, kSize - 1);
  painter.setPen(Qt::NoPen);
  painter.setBrush(ui::palette::color(kShadow));
  painter.drawRoundedRect(face.translated(0, 1), kRadius, kRadius);
  painter.setBrush(ui::palette::color(kBackground));
  painter.drawRoundedRect(face, kRadius, kRadius);
  if (isDown()) {
    painter.setBrush(ui::palette::withOpacity(kForeground, kKeyPressedOverlayOpacity));
    painter.drawRoundedRect(face, kRadius, kRadius);
  }
  const QColor foreground = ui::palette::color(kForeground);
  if (_key == kBackspace) {
    // The face's centre is (24, 23.5), so the icon box starts at (15, 14.5).
    const QRectF icon(face.center() - QPointF(kIconSize / 2.0, kIconSize / 2.0),
                      QSizeF(kIconSize, kIconSize));
    paintBackspaceIcon(painter, icon, foreground);
    return;
  }
  painter.setPen(foreground);
  painter.setFont(font());
  painter.drawText(face, Qt::AlignCenter, text());
}

void paintBackspaceIcon(QPainter& painter, const QRectF& box, const QColor& color) {
  // Drawn on a 24-unit grid, as icon outlines usually are, then scaled to the box.
  painter.save();
  painter.translate(box.topLeft());
  // For a box of 18 the scale is 0.75, which also thins the 2-unit pen to 1.5 pixels. The save and
  // restore around the drawing keep this scale, the pen and the brush from leaking to the caller.
  painter.scale(box.width() / 24.0, box.height() / 24.0);
  QPen pen(color, 2.0);
  pen.setJoinStyle(Qt::RoundJoin);
  pen.setCapStyle(Qt::SquareCap);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  QPainterPath outline;
  // Starts at the top left and runs clockwise; the two curves round the right corners, and (1.5,
  // 12) is the tip pointing left.
  outline.moveTo(7.5, 4);
  outline.lineTo(21, 4);
  outline.quadTo(22, 4, 22, 5);
  outline.lineTo(22, 19);
  outline.quadTo(22, 20, 21, 20);
  outline.lineTo(7.5, 20);
  outline.lineTo(1.5, 12);
  outline.closeSubpath();
  painter.drawPath(outline);
  painter.drawLine(QPointF(10.5, 8.5), QPointF(17.5, 15.5));
  painter.drawLine(QPointF(17.5, 8.5), QPointF(10.5, 15.5));
  painter.restore();
}

}  // namespace exit_lock
