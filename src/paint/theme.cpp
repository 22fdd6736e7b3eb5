/*
 * Fills Qt's palette from ui::palette and builds the application font, whose size is rounded in a
 * single function that other code can ask too.
 */
#include "paint/theme.h"

#include "paint/palette.h"

#include <cmath>

namespace ui {

QPalette appPalette() {
  using namespace palette;
  QPalette qtPalette;
  qtPalette.setColor(QPalette::Window, color(kBlack));
  qtPalette.setColor(QPalette::WindowText, color(kDialogText));
  qtPalette.setColor(QPalette::Base, color(kDialogSurface));
  qtPalette.setColor(QPalette::AlternateBase, color(kDialogSurface));
  qtPalette.setColor(QPalette::Text, color(kDialogText));
  qtPalette.setColor(QPalette::Button, color(kDialogSurface));
  qtPalette.setColor(QPalette::ButtonText, color(kDialogAction));
  qtPalette.setColor(QPalette::Highlight, color(kDialogAction));
  qtPalette.setColor(QPalette::HighlightedText, color(kWhite));
  qtPalette.setColor(QPalette::PlaceholderText, color(kDialogSecondaryText));
  return qtPalette;
}

// Rounds to the nearest whole pixel, 13.5 to 14, and holds 0.3 at 1, since QFont takes no pixel
// size of 0. text_style.cpp keys its remembered measures on this result, so appFont must size by
// the same call.
int appFontPixelSize(double pixelSize) { return std::max(1, int(std::lround(pixelSize))); }

QFont appFont(double pixelSize, bool bold) {
  QFont font(kFontFamily);
  font.setPixelSize(appFontPixelSize(pixelSize));
  font.setWeight(bold ? QFont::Bold : QFont::Normal);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

}  // namespace ui
