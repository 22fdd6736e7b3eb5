/*
 * Tallies, bounds and compares the pixels of images, and saves an image to disk. The box and the
 * counts share one scan, forEachPixel, which clips the rectangle and hands each pixel to a
 * callback, while largestChannelDifference walks the raw bytes of two images itself.
 */
#include "support/pixel_counts.h"

#include <QDir>

#include <algorithm>
#include <cstdlib>


namespace testing_support {

namespace {
// Reads each line as QRgb, so the image must hold 32 bits per pixel; premultiplied values reach
// the callback as stored.
template <typename Visit>
void forEachPixel(const QImage& image, QRect within, Visit visit) {
  // A null rectangle means the whole image. One that misses the image leaves an empty
  // intersection, and the loops then visit nothing.
  within = within.isNull() ? image.rect() : within & image.rect();
  for (int y = within.top(); y <= within.bottom(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = within.left(); x <= within.right(); ++x) visit(x, y, line[x]);
  }
}
}  // namespace

QRect boundingBoxOf(const QImage& image, const std::function<bool(QRgb)>& matches, QRect within) {
  QRect box;
  forEachPixel(image, within, [&](int x, int y, QRgb pixel) {
    // Uniting with a null box gives the other rectangle, so the first match starts the box;
    // matches at (2,3) and (5,4) give x 2, y 3, width 4, height 2.
    if (matches(pixel)) box |= QRect(x, y, 1, 1);
  });
  return box;
}

int countPixels(const QImage& image, const std::function<bool(QRgb)>& matches, QRect within) {
  int count = 0;
  forEachPixel(image, within, [&](int, int, QRgb pixel) { count += matches(pixel) ? 1 : 0; });
  return count;
}

int countNear(const QImage& image, QRgb color, int tolerance, QRect within) {
  return countPixels(
      image, [&](QRgb pixel) { return colorNear(pixel, color, tolerance); }, within);
}

int largestChannelDifference(const QImage& a, const QImage& b) {
  Q_ASSERT(a.size() == b.size() && a.format() == b.format() && a.depth() == 32);
  int largest = 0;
  for (int y = 0; y < a.height(); ++y) {
    const uchar* p = a.constScanLine(y);
    const uchar* q = b.constScanLine(y);
    // Bytes promote to int before the subtraction, so 10 against 250 gives 240 instead of
    // wrapping.
    for (int i = 0; i < a.width() * 4; ++i) largest = std::max(largest, std::abs(p[i] - q[i]));
  }
  return largest;
}

QString saveArtifact(const QImage& image, const QString& name) {
  const QString dir =
      qEnvironmentVariable("KIOSK_TEST_ARTIFACTS", QDir::tempPath() + "/kiosk-test-artifacts");
  QDir().mkpath(dir);
  const QString path = dir + "/" + name + ".png";
  image.save(path);
  return path;
}

bool colorNear(QRgb actual, QRgb expected, int tolerance) {
  return std::abs(qRed(actual) - qRed(expected)) <= tolerance &&
         std::abs(qGreen(actual) - qGreen(expected)) <= tolerance &&
         std::abs(qBlue(actual) - qBlue(expected)) <= tolerance &&
         std::abs(qAlpha(actual) - qAlpha(expected)) <= tolerance;
}

}  // namespace testing_support
