#pragma once

// One raised key of the exit keypad: a 48 × 48 grey button with corner
// radius 12 showing a bold digit, or the outlined backspace icon.

#include "paint/palette.h"

#include <QPushButton>

namespace exit_lock {

class KeypadKey final : public QPushButton {
  Q_OBJECT
 public:
  static constexpr int kSize = 48;
  static constexpr int kRadius = 12;
  static constexpr int kFontSize = 22;
  static constexpr int kIconSize = 18;
  static constexpr QRgb kBackground = ui::palette::kGrey300;
  static constexpr QRgb kForeground = ui::palette::kBlack87;
  static inline const QString kBackspace = QStringLiteral("←");

  // `key` is a digit or kBackspace.
  explicit KeypadKey(const QString& key, QWidget* parent = nullptr);
  const QString& key() const { return _key; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString _key;
};

// The outlined backspace icon, drawn into `box` (no icon theme exists on a kiosk).
void paintBackspaceIcon(QPainter& painter, const QRectF& box, const QColor& color);

}  // namespace exit_lock
