#include "paint/gaussian_blur.h"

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
  const double m =
      std::round((12.0 * sigma * sigma - passes * lower * lower - 4.0 * passes * lower - 3.0 * passes) /
                 (-4.0 * lower - 4.0));
  std::vector<int> radii;
  for (int i = 0; i < passes; ++i) radii.push_back(((i < m ? lower : upper) - 1) / 2);
  return radii;
}

// Dividing by the window width is the hot spot; a fixed-point reciprocal
// gives the same rounded mean for every window narrower than about 1400 pixels.
constexpr int kShift = 30;
struct Reciprocal {
  qint64 scale;
  qint64 half;
};
Reciprocal reciprocal(int window) {
  return {((qint64(1) << kShift) + window - 1) / window, qint64(1) << (kShift - 1)};
}

// One running-sum box pass over `count` samples spaced `stride` apart.
void boxPass(uchar* data, int count, int stride, int radius, std::vector<int>& scratch) {
  if (radius <= 0) return;
  scratch.assign(count, 0);
  for (int i = 0; i < count; ++i) scratch[i] = data[i * stride];
  const int window = 2 * radius + 1;
  const auto [scale, half] = reciprocal(window);
  qint64 sum = 0;
  for (int i = -radius - 1; i < radius; ++i) sum += (i >= 0 && i < count) ? scratch[i] : 0;
  for (int i = 0; i < count; ++i) {
    const int in = i + radius;
    const int out = i - radius - 1;
    sum += (in < count) ? scratch[in] : 0;
    sum -= (out >= 0) ? scratch[out] : 0;
    data[i * stride] = uchar((sum * scale + half) >> kShift);
  }
}

// The same box pass down the columns from `x0` to `x1` at once, row by row,
// so that memory is read in order instead of one byte per cache line.
void verticalBoxPass(uchar* bits, int x0, int x1, int h, int bpl, int radius, std::vector<qint64>& sums,
                     std::vector<uchar>& source) {
  if (radius <= 0 || x1 <= x0) return;
  const int w = x1 - x0;
  source.resize(std::size_t(h) * w);
  for (int y = 0; y < h; ++y)
    std::copy_n(bits + std::size_t(y) * bpl + x0, w, source.data() + std::size_t(y) * w);
  sums.assign(w, 0);
  const auto [scale, half] = reciprocal(2 * radius + 1);
  for (int i = 0; i < std::min(radius, h); ++i) {
    const uchar* row = source.data() + std::size_t(i) * w;
    for (int x = 0; x < w; ++x) sums[x] += row[x];
  }
  for (int y = 0; y < h; ++y) {
    if (y + radius < h) {
      const uchar* in = source.data() + std::size_t(y + radius) * w;
      for (int x = 0; x < w; ++x) sums[x] += in[x];
    }
    if (y - radius - 1 >= 0) {
      const uchar* out = source.data() + std::size_t(y - radius - 1) * w;
      for (int x = 0; x < w; ++x) sums[x] -= out[x];
    }
    uchar* dst = bits + std::size_t(y) * bpl + x0;
    for (int x = 0; x < w; ++x) dst[x] = uchar((sums[x] * scale + half) >> kShift);
  }
}

}  // namespace

namespace {

struct BlurScratch {
  std::vector<int> row;
  std::vector<qint64> sums;
  std::vector<uchar> source;
};

// Even passes run along rows, odd ones down columns, each with its box
// radius; lines `first` to `end` are the rows or the columns it covers.
void runBlurPass(QImage& mask, const std::vector<int>& radii, int pass, int first, int end,
                 BlurScratch& scratch) {
  const int radius = radii[std::size_t(pass / 2)];
  const int w = mask.width(), h = mask.height();
  const int bpl = int(mask.bytesPerLine());
  uchar* bits = mask.bits();
  if (pass % 2 == 0) {
    for (int y = first; y < end; ++y) boxPass(bits + y * bpl, w, 1, radius, scratch.row);
  } else {
    verticalBoxPass(bits, first, end, h, bpl, radius, scratch.sums, scratch.source);
  }
}

}  // namespace

int blurPassCount(double sigma) { return sigma > 0 ? 2 * int(boxRadii(sigma).size()) : 0; }

int blurPassLines(const QImage& mask, int pass) { return pass % 2 == 0 ? mask.height() : mask.width(); }

void blurAlphaMaskPass(QImage& mask, double sigma, int pass, int firstLine, int endLine) {
  if (sigma <= 0 || mask.isNull()) return;
  Q_ASSERT(mask.format() == QImage::Format_Alpha8);
  Q_ASSERT(pass >= 0 && pass < blurPassCount(sigma));
  Q_ASSERT(firstLine >= 0 && firstLine <= endLine && endLine <= blurPassLines(mask, pass));
  BlurScratch scratch;
  runBlurPass(mask, boxRadii(sigma), pass, firstLine, endLine, scratch);
}

void blurAlphaMask(QImage& mask, double sigma) {
  if (sigma <= 0 || mask.isNull()) return;
  Q_ASSERT(mask.format() == QImage::Format_Alpha8);
  const std::vector<int> radii = boxRadii(sigma);
  BlurScratch scratch;
  for (int pass = 0; pass < 2 * int(radii.size()); ++pass)
    runBlurPass(mask, radii, pass, 0, blurPassLines(mask, pass), scratch);
}

CoverageColors coverageColors(QColor color) {
  const QRgb premultiplied = qPremultiply(color.rgba());
  const int r = qRed(premultiplied), g = qGreen(premultiplied), b = qBlue(premultiplied),
            a = qAlpha(premultiplied);
  CoverageColors byCoverage;
  for (int m = 0; m < 256; ++m) byCoverage[m] = qRgba(r * m / 255, g * m / 255, b * m / 255, a * m / 255);
  return byCoverage;
}

void tintCoverageInto(const QImage& alphaMask, QColor color, QImage& into) {
  tintCoverageInto(alphaMask, color, into, 0, alphaMask.height());
}

void tintCoverageInto(const QImage& alphaMask, QColor color, QImage& into, int firstRow, int endRow) {
  Q_ASSERT(alphaMask.format() == QImage::Format_Alpha8);
  Q_ASSERT(into.format() == QImage::Format_ARGB32_Premultiplied);
  Q_ASSERT(0 <= firstRow && firstRow <= endRow && endRow <= alphaMask.height());
  Q_ASSERT(into.width() >= alphaMask.width() && into.height() >= endRow - firstRow);
  const CoverageColors byCoverage = coverageColors(color);
  // QImage's accessors are calls into Qt, not inlined: read once, not per pixel.
  const int width = alphaMask.width();
  for (int y = firstRow; y < endRow; ++y) {
    const uchar* src = alphaMask.constScanLine(y);
    auto* dst = reinterpret_cast<QRgb*>(into.scanLine(y - firstRow));
    for (int x = 0; x < width; ++x) dst[x] = byCoverage[src[x]];
  }
}

QSize scaledCoverageSize(QSize maskSize, qreal scale, QPointF phase) {
  return QSize(int(std::ceil(maskSize.width() * scale + phase.x() - 1e-9)),
               int(std::ceil(maskSize.height() * scale + phase.y() - 1e-9)));
}

namespace {
// Where each output pixel's centre falls between two mask pixels: the first
// of them (or -1 before the first) and the second's weight out of 256.
struct Sample {
  int first;
  int weight;
};

std::vector<Sample> samplesAlong(int outputPixels, qreal scale, qreal phase) {
  std::vector<Sample> samples(static_cast<std::size_t>(outputPixels));
  for (int i = 0; i < outputPixels; ++i) {
    const double at = (i + 0.5 - phase) / scale - 0.5;
    const double first = std::floor(at);
    samples[std::size_t(i)] = {int(first), int(std::lround((at - first) * 256))};
  }
  return samples;
}
}  // namespace

void tintScaledCoverageInto(const QImage& alphaMask, QColor color, qreal scale, QPointF phase, QImage& into) {
  tintScaledCoverageInto(alphaMask, color, scale, phase, into, 0,
                         scaledCoverageSize(alphaMask.size(), scale, phase).height());
}

void tintScaledCoverageInto(const QImage& alphaMask, QColor color, qreal scale, QPointF phase, QImage& into,
                            int firstRow, int endRow) {
  Q_ASSERT(alphaMask.format() == QImage::Format_Alpha8);
  Q_ASSERT(into.format() == QImage::Format_ARGB32_Premultiplied);
  const QSize size = scaledCoverageSize(alphaMask.size(), scale, phase);
  Q_ASSERT(0 <= firstRow && firstRow <= endRow && endRow <= size.height());
  Q_ASSERT(into.width() >= size.width() && into.height() >= endRow - firstRow);
  const CoverageColors byCoverage = coverageColors(color);
  const int width = alphaMask.width();
  const int height = alphaMask.height();
  const std::vector<Sample> columns = samplesAlong(size.width(), scale, phase.x());
  const std::vector<Sample> rows = samplesAlong(size.height(), scale, phase.y());
  // Every drawn frame of a pulse tints a new glow, so this runs per frame:
  // each mask row is scaled across once, into coverage times 256, and kept
  // while the rows drawn from it last; a drawn pixel then costs one blend of
  // two of those and a look-up. Beyond the mask there is no coverage: one
  // clear pixel pads the row on the left and two on the right, where the
  // last samples may fall.
  std::vector<uchar> padded(std::size_t(width) + 3, 0);
  auto across = [&](int y, std::vector<quint16>& scaled) {
    if (y < 0 || y >= height) {
      std::fill(scaled.begin(), scaled.end(), quint16(0));
      return;
    }
    std::copy_n(alphaMask.constScanLine(y), width, padded.begin() + 1);
    for (std::size_t x = 0; x < columns.size(); ++x) {
      const Sample column = columns[x];
      const uchar* pair = padded.data() + (column.first + 1);
      scaled[x] = quint16(pair[0] * (256 - column.weight) + pair[1] * column.weight);
    }
  };
  std::vector<quint16> upper(columns.size()), lower(columns.size());
  int upperRow = -2, lowerRow = -2;  // no mask row is -2 away
  for (int y = firstRow; y < endRow; ++y) {
    const Sample row = rows[std::size_t(y)];
    if (row.first != upperRow) {
      if (row.first == lowerRow) {
        std::swap(upper, lower);
      } else {
        across(row.first, upper);
      }
      upperRow = row.first;
      across(row.first + 1, lower);
      lowerRow = row.first + 1;
    }
    auto* dst = reinterpret_cast<QRgb*>(into.scanLine(y - firstRow));
    const int below = row.weight, above = 256 - row.weight;
    for (std::size_t x = 0; x < columns.size(); ++x)
      dst[x] = byCoverage[(upper[x] * above + lower[x] * below + (1 << 15)) >> 16];
  }
}

QImage tintedCoverage(const QImage& alphaMask, QColor color) {
  QImage out(alphaMask.size(), QImage::Format_ARGB32_Premultiplied);
  out.setDevicePixelRatio(alphaMask.devicePixelRatio());
  tintCoverageInto(alphaMask, color, out);
  return out;
}

QImage coloredBlur(const QImage& alphaMask, double sigma, QColor color) {
  QImage mask = alphaMask.format() == QImage::Format_Alpha8
                    ? alphaMask
                    : alphaMask.convertToFormat(QImage::Format_Alpha8);
  blurAlphaMask(mask, sigma);
  return tintedCoverage(mask, color);
}

}  // namespace ui
