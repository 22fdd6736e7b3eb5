#pragma once

// Where an image holds anything at all. Text is laid out in boxes as tall as
// the font's whole line, so a glow or a sprite of a word without descenders
// keeps rows that stay clear for good; cached images are cut down to their
// ink (plus whatever margin their drawing needs) so that memory holds pixels
// that are drawn.

#include <QImage>
#include <QRect>

namespace ui {

// The smallest rectangle of pixels (device pixels) that holds every pixel of
// `image` that is not wholly transparent; an empty rectangle when none is.
// Takes Format_Alpha8 and Format_ARGB32_Premultiplied images.
QRect inkBounds(const QImage& image);

// The same bounds grown by `margin` pixels on every side, kept inside `image`.
QRect inkBoundsWithMargin(const QImage& image, int margin);

}  // namespace ui
