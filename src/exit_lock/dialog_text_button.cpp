/*
 * Paints the whole button itself and takes only the label, the pressed state and the clicks from
 * QPushButton.
 */
#include "exit_lock/dialog_text_button.h"

#include "paint/ratio_painter.h"
#include "paint/theme.h"

#include <QFontMetrics>
#include <QPainter>

namespace exit_lock {

namespace {
constexpr double kPressedOverlayOpacity = 0.10;
}

DialogTextButton::DialogTextButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
  setFlat(true);
  // A tap leaves the keyboard focus where it was.
  setFocusPolicy(Qt::NoFocus);
  QFont font = ui::appFont(kFontSize);
  font.setWeight(QFont::Medium);
  setFont(font);
}

QSize DialogTextButton::sizeHint() const {
  const QFontMetrics metrics(font());
  // A label 30 pixels wide gives 54 with padding and is raised to 64; one of 50 gives 74.
  return {std::max(64, metrics.horizontalAdvance(text()) + 2 * kPaddingX), kMinHeight};
}

void DialogTextButton::paintEvent(QPaintEvent*) {
  ui::RatioPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor color = palette().color(QPalette::ButtonText);
  if (isDown()) {
    QColor tint = color;
    // The tint is the label colour at 10 %, so it follows the theme.
    tint.setAlphaF(kPressedOverlayOpacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    const double radius = height() / 2.0;
    painter.drawRoundedRect(rect(), radius, radius);
  }
  painter.setPen(color);
  painter.setFont(font());
  painter.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace exit_lock
