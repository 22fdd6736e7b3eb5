#include "paint/theme.h"

#include <cmath>

namespace ui {

namespace {
QColor tone(QColor seed, double saturationScale, double lightness) {
  const QColor hsl = seed.toHsl();
  return QColor::fromHslF(std::max(0.0f, hsl.hslHueF()),
                          std::clamp(hsl.hslSaturationF() * saturationScale, 0.0, 1.0), lightness);
}
}  // namespace

ColorScheme lightSchemeFromSeed(QColor seed) {
  return {
      .primary = tone(seed, 0.75, 0.40),
      .onPrimary = Qt::white,
      .surface = tone(seed, 0.45, 0.97),
      .onSurface = tone(seed, 0.10, 0.11),
      .onSurfaceVariant = tone(seed, 0.12, 0.30),
      .outline = tone(seed, 0.10, 0.48),
  };
}

QPalette paletteFor(const ColorScheme& scheme, QColor windowBackground) {
  QPalette palette;
  palette.setColor(QPalette::Window, windowBackground);
  palette.setColor(QPalette::WindowText, scheme.onSurface);
  palette.setColor(QPalette::Base, scheme.surface);
  palette.setColor(QPalette::AlternateBase, scheme.surface);
  palette.setColor(QPalette::Text, scheme.onSurface);
  palette.setColor(QPalette::Button, scheme.surface);
  palette.setColor(QPalette::ButtonText, scheme.primary);
  palette.setColor(QPalette::Highlight, scheme.primary);
  palette.setColor(QPalette::HighlightedText, scheme.onPrimary);
  palette.setColor(QPalette::PlaceholderText, scheme.onSurfaceVariant);
  return palette;
}

int appFontPixelSize(double pixelSize) { return std::max(1, int(std::lround(pixelSize))); }

QFont appFont(double pixelSize, bool bold) {
  QFont font(kFontFamily);
  font.setPixelSize(appFontPixelSize(pixelSize));
  font.setWeight(bold ? QFont::Bold : QFont::Normal);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

}  // namespace ui
