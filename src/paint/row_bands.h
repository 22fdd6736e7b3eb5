#pragma once

// Painting an image a band of rows at a time, for an image too large to paint
// inside one frame: each band is cleared and painted through a clip of whole
// device rows, so every row comes out as one paint of the whole image leaves it.

#include <QImage>
#include <QPainter>

#include <functional>

namespace ui {

// Clears the device rows `firstRow` up to `endRow` of a premultiplied ARGB
// image to transparent, then runs `paint` with a painter at the image's
// device pixel ratio that can touch those rows alone.
void paintRows(QImage& image, int firstRow, int endRow, const std::function<void(QPainter&)>& paint);

}  // namespace ui
