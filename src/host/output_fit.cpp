#include "host/output_fit.h"

#include <algorithm>

namespace host {

qreal fittingRatio(QSize outputPixels, QSize design) {
  if (outputPixels.isEmpty() || design.isEmpty()) return 1.0;
  return std::min(qreal(outputPixels.width()) / design.width(),
                  qreal(outputPixels.height()) / design.height());
}

qreal chosenRatio(const settings::ScaleChoice& choice, QSize outputPixels, QSize design) {
  return choice ? *choice : fittingRatio(outputPixels, design);
}

QRect centredDesignRect(QSize windowSize, QSize design) {
  return {QPoint((windowSize.width() - design.width()) / 2, (windowSize.height() - design.height()) / 2),
          design};
}

}  // namespace host
