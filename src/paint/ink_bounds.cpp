#include "paint/ink_bounds.h"

#include <algorithm>

namespace ui {

namespace {

// A premultiplied pixel is wholly transparent only when all of it is zero,
// so both formats come down to "some byte of the row's pixels is not zero".
int bytesPerPixel(const QImage& image) { return image.format() == QImage::Format_Alpha8 ? 1 : 4; }

bool rowHasInk(const uchar* row, int bytes) {
  return std::any_of(row, row + bytes, [](uchar b) { return b != 0; });
}

}  // namespace

QRect inkBounds(const QImage& image) {
  Q_ASSERT(image.isNull() || image.format() == QImage::Format_Alpha8 ||
           image.format() == QImage::Format_ARGB32_Premultiplied);
  const int width = image.width();
  const int height = image.height();
  const int pixelBytes = bytesPerPixel(image);
  const int rowBytes = width * pixelBytes;
  int top = 0;
  while (top < height && !rowHasInk(image.constScanLine(top), rowBytes)) ++top;
  if (top == height) return {};
  int bottom = height - 1;
  while (!rowHasInk(image.constScanLine(bottom), rowBytes)) --bottom;
  int left = width;
  int right = -1;
  for (int y = top; y <= bottom; ++y) {
    const uchar* row = image.constScanLine(y);
    for (int x = 0; x < left; ++x)
      if (rowHasInk(row + x * pixelBytes, pixelBytes)) {
        left = x;
        break;
      }
    for (int x = width - 1; x > right; --x)
      if (rowHasInk(row + x * pixelBytes, pixelBytes)) {
        right = x;
        break;
      }
  }
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

QRect inkBoundsWithMargin(const QImage& image, int margin) {
  const QRect ink = inkBounds(image);
  if (ink.isEmpty()) return {};
  return ink.adjusted(-margin, -margin, margin, margin) & image.rect();
}

}  // namespace ui
