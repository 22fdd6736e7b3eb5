#pragma once

// How a run of text looks: size, weight, letter spacing, colour and an
// optional glow (a shadow at offset (0, 0)).

#include <QColor>
#include <QFont>
#include <QSizeF>
#include <QString>

#include <optional>

namespace ui {

struct TextShadow {
  QColor color;
  double blurRadius = 0.0;
  bool operator==(const TextShadow&) const = default;
};

struct TextStyle {
  double fontSize = 14.0;
  bool bold = false;
  double letterSpacing = 0.0;
  QColor color = Qt::white;
  std::optional<TextShadow> shadow;

  QFont font() const;
  bool operator==(const TextStyle&) const = default;
};

// The vertical measures of a style's font, as QFontMetricsF gives them.
struct LineMetrics {
  double ascent = 0.0;
  double descent = 0.0;
  double height = 0.0;
};
LineMetrics lineMetrics(const TextStyle& style);
// The advance width of `text` in a style's font, letter spacing included.
double textAdvance(const QString& text, const TextStyle& style);
// Where the glyphs of `text` lie, from their outlines, relative to the
// baseline's origin: capitals reach neither the font's ascent nor its descent.
QRectF textInkBounds(const QString& text, const TextStyle& style);

// The size of one unwrapped line of `text`: its advance width (letter
// spacing included) and the font's line height.
QSizeF naturalTextSize(const QString& text, const TextStyle& style);

}  // namespace ui
