#pragma once

// The application's light colour scheme, derived from one seed colour, and
// the one Hangul-capable font family every text uses.

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

namespace ui {

inline const QString kFontFamily = QStringLiteral("Noto Sans CJK KR");

struct ColorScheme {
  QColor primary;
  QColor onPrimary;
  QColor surface;           // dialog surfaces
  QColor onSurface;         // titles and body text
  QColor onSurfaceVariant;  // secondary text
  QColor outline;
};

// A light scheme: the seed's hue at tone 40 for the primary colour and
// near-white, faintly tinted surfaces, as a tonal scheme would derive it.
ColorScheme lightSchemeFromSeed(QColor seed);
QPalette paletteFor(const ColorScheme& scheme, QColor windowBackground);

// The whole pixel size the application font takes for a requested size.
int appFontPixelSize(double pixelSize);
// The application font at a pixel size; weight 700 is QFont::Bold.
QFont appFont(double pixelSize, bool bold = false);

}  // namespace ui
