#pragma once

// A linear-gradient mask combined with an image by modulation: every colour
// channel and the alpha of each pixel inside the masked box is multiplied by
// the gradient's at that point; pixels outside the box are left as they are.

#include <QGradientStops>
#include <QImage>
#include <QRectF>

namespace ui {

// Modulates the pixels of a premultiplied ARGB image that lie in `box` by a
// linear gradient running from the box's top-left corner to its bottom-right.
void modulateByDiagonalGradient(QImage& image, const QRectF& box, const QGradientStops& stops);
// The same for the image's rows `firstRow` up to `endRow` alone, for an image
// modulated a band at a time: every band leaves the pixels the whole call would.
void modulateRowsByDiagonalGradient(QImage& image, const QRectF& box, const QGradientStops& stops,
                                    int firstRow, int endRow);

}  // namespace ui
