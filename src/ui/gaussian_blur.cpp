/*
 * Blurs an alpha mask in place with three box passes along the rows and three down the columns,
 * and can colour the result. Samples beyond the mask count as clear, so coverage fades at its
 * borders; a shape needs a margin, for which blurExtent gives three sigmas, to keep its whole
 * halo. Each pass keeps a running sum, so its cost per pixel does not grow with the radius.
 */
#include "ui/gaussian_blur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ui {

double sigmaForBlurRadius(double blurRadius) { return blurRadius > 0 ? blurRadius * 0.57735 + 0.5 : 0.0; }

int blurExtent(double sigma) { return sigma > 0 ? int(std::ceil(sigma * 3.0)) : 0; }

namespace {

// Box widths whose three successive passes approximate a Gaussian of sigma.
std::vector<int> boxRadii(double sigma) {
  const int passes = 3;
  const double ideal = std::sqrt(12.0 * sigma * sigma / passes + 1.0);
  int lower = int(std::floor(ideal));
  if (lower % 2 == 0) --lower;
  const int upper = lower + 2;
  // How many passes use the narrower box. For sigma 2, ideal is about 4.12, so lower is 3 and
  // upper 5; 1.5 rounds to 2, giving widths 3, 3, 5 and radii 1, 1, 2.
  const double m = std::round((12.0 * sigma * sigma - passes * lower * lower - 4.0 * passes * lower - 3.0 * passes) /
                              (-4.0 * lower - 4.0));
  std::vector<int> radii;
  for (int i = 0; i < passes; ++i) radii.push_back(((i < m ? lower : upper) - 1) / 2);
  return radii;
}

// One running-sum box pass over `count` samples spaced `stride` apart.
void boxPass(uchar* data, int count, int stride, int radius, std::vector<int>& scratch) {
  if (radius <= 0) return;
  scratch.assign(count, 0);
  // The pass overwrites its input, but the sum must later subtract original samples, hence the
  // copy.
  for (int i = 0; i < count; ++i) scratch[i] = data[i * stride];
  const int window = 2 * radius + 1;
  int sum = 0;
  // Primes the window as if centred just before sample 0; the first turn below then adds
  // scratch[radius].
  for (int i = -radius - 1; i < radius; ++i) sum += (i >= 0 && i < count) ? scratch[i] : 0;
  for (int i = 0; i < count; ++i) {
    const int in = i + radius;
    const int out = i - radius - 1;
    sum += (in < count) ? scratch[in] : 0;
    sum -= (out >= 0) ? scratch[out] : 0;
    data[i * stride] = uchar((sum + window / 2) / window);
  }
}

}  // namespace

void blurAlphaMask(QImage& mask, double sigma) {
  if (sigma <= 0 || mask.isNull()) return;
  Q_ASSERT(mask.format() == QImage::Format_Alpha8);
  const auto radii = boxRadii(sigma);
  std::vector<int> scratch;
  const int w = mask.width(), h = mask.height();
  const int bpl = int(mask.bytesPerLine());
  uchar* bits = mask.bits();
  for (int radius : radii) {
    for (int y = 0; y < h; ++y) boxPass(bits + y * bpl, w, 1, radius, scratch);
    for (int x = 0; x < w; ++x) boxPass(bits + x, h, bpl, radius, scratch);
  }
}

QImage colouredBlur(const QImage& alphaMask, double sigma, QColor colour) {
  // May share the caller's pixels; bits() detaches before the blur writes, so alphaMask stays
  // unchanged.
  QImage mask = alphaMask.format() == QImage::Format_Alpha8 ? alphaMask
                                                            : alphaMask.convertToFormat(QImage::Format_Alpha8);
  blurAlphaMask(mask, sigma);
  QImage out(mask.size(), QImage::Format_ARGB32_Premultiplied);
  const QRgb premultiplied = qPremultiply(colour.rgba());
  const int r = qRed(premultiplied), g = qGreen(premultiplied), b = qBlue(premultiplied), a = qAlpha(premultiplied);
  for (int y = 0; y < mask.height(); ++y) {
    const uchar* src = mask.constScanLine(y);
    auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < mask.width(); ++x) {
      const int m = src[x];
      // Scaling all four channels by the same coverage keeps the pixel validly premultiplied.
      dst[x] = qRgba(r * m / 255, g * m / 255, b * m / 255, a * m / 255);
    }
  }
  return out;
}

}  // namespace ui
