/*
 * Builds the font for a text style and measures a line with it: the advance width by the font's
 * full height, not the ink.
 */
#include "ui/paint/text_style.h"

#include "ui/paint/theme.h"

#include <QFontMetricsF>

namespace ui {

QFont TextStyle::font() const {
  QFont f = appFont(fontSize, bold);
  if (letterSpacing != 0.0) f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
  return f;
}

QSizeF naturalTextSize(const QString& text, const TextStyle& style) {
  const QFontMetricsF metrics(style.font());
  return {metrics.horizontalAdvance(text), metrics.height()};
}

}  // namespace ui
