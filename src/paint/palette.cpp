#include "paint/palette.h"

#include <algorithm>
#include <cmath>

namespace ui::palette {

QColor withOpacity(QRgb color, double opacity) {
  const int alpha = int(std::lround(std::clamp(opacity, 0.0, 1.0) * 255.0));
  return QColor::fromRgba(qRgba(qRed(color), qGreen(color), qBlue(color), alpha));
}

}  // namespace ui::palette
