#pragma once

// Draws images that are scaled or smoothed on the painting thread.
//
// Qt's raster engine hands any batch of 96 spans or more of a scaled or
// smoothed image draw to the global thread pool in segments and waits for
// them. On a kiosk that repaints a pulsing picture every frame, the wake-ups
// and the waiting cost more than the blending they spread, and there is no
// public switch for it, so such draws are cut into bands short enough to
// stay on this thread. The clip between bands is on whole device pixels, so
// every pixel is computed exactly as in one draw.

#include <QImage>
#include <QPainter>
#include <QPointF>

namespace ui {

// Device rows per band: a transformed image edge makes at most three spans a
// row, and the raster engine keeps fewer than 96 spans on the calling thread.
inline constexpr int kImageBandRows = 31;

// QPainter::drawImage(topLeft, image), with the same pixels. Rotated draws
// are left whole.
void drawImageInBands(QPainter& painter, QPointF topLeft, const QImage& image);

}  // namespace ui
