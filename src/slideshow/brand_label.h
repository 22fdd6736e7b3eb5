#pragma once

// The brand label laid over the carousel: one line of white text with a soft
// dark glow, painted from a cached sprite.

#include "paint/text_sprite.h"

#include <QWidget>

namespace slideshow {

class BrandLabel final : public QWidget {
  Q_OBJECT
 public:
  static inline const QString kText = QStringLiteral("타비로 304호");
  static ui::TextStyle style();

  explicit BrandLabel(QWidget* parent = nullptr);
  // Places the label's text box (not its glow) with its top-left at `topLeft`.
  void placeTextAt(QPoint topLeft);
  QRect textRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ui::TextSprite _sprite;
  QPointF _textOffset;
};

}  // namespace slideshow
