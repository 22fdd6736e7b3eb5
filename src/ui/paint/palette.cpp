/*
 * Swaps a colour's alpha for an opacity clamped to 0..1 and rounded: 0.5 gives 128.
 */
#include "ui/paint/palette.h"

#include <algorithm>
#include <cmath>

namespace ui::palette {

QColor withOpacity(QRgb colour, double opacity) {
  const int alpha = int(std::lround(std::clamp(opacity, 0.0, 1.0) * 255.0));
  return QColor::fromRgba(qRgba(qRed(colour), qGreen(colour), qBlue(colour), alpha));
}

}  // namespace ui::palette
