#include "paint/gaussian_blur.h"
#include "support/pixel_counts.h"
#include "support/test_registry.h"

#include <QtTest>

#include <cmath>
#include <vector>

namespace paint_gaussian_blur_test {

namespace {

// Width 37 leaves padding at the end of every Alpha8 scan line.
constexpr QSize kFixtureSize(37, 29);

// The radii of three successive box filters whose variances add up to
// sigma², the kernel the blur stands for, derived here from that rule alone.
std::vector<int> referenceBoxRadii(double sigma) {
  const int n = 3;
  const double ideal = std::sqrt(12.0 * sigma * sigma / n + 1.0);
  int lower = int(std::floor(ideal));
  if (lower % 2 == 0) --lower;
  const int upper = lower + 2;
  const double lowerCount = std::round(
      (12.0 * sigma * sigma - n * lower * lower - 4.0 * n * lower - 3.0 * n) / (-4.0 * lower - 4.0));
  std::vector<int> radii;
  for (int i = 0; i < n; ++i) radii.push_back(((i < lowerCount ? lower : upper) - 1) / 2);
  return radii;
}

using Grid = std::vector<std::vector<int>>;  // [y][x]

// One box pass by direct summation, zero beyond the edges, rounded to a byte
// as an 8-bit mask must be after every pass.
Grid boxPass(const Grid& in, int radius, bool horizontal) {
  const int h = int(in.size()), w = int(in[0].size());
  Grid out(h, std::vector<int>(w, 0));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int sum = 0;
      for (int d = -radius; d <= radius; ++d) {
        const int sx = horizontal ? x + d : x, sy = horizontal ? y : y + d;
        if (sx >= 0 && sx < w && sy >= 0 && sy < h) sum += in[sy][sx];
      }
      out[y][x] = int(std::floor(double(sum) / (2 * radius + 1) + 0.5));
    }
  return out;
}

Grid referenceBlur(Grid grid, double sigma) {
  for (int radius : referenceBoxRadii(sigma)) {
    grid = boxPass(grid, radius, true);
    grid = boxPass(grid, radius, false);
  }
  return grid;
}

QImage maskOf(const Grid& grid) {
  QImage mask(int(grid[0].size()), int(grid.size()), QImage::Format_Alpha8);
  mask.fill(0);
  for (int y = 0; y < mask.height(); ++y)
    for (int x = 0; x < mask.width(); ++x) mask.scanLine(y)[x] = uchar(grid[y][x]);
  return mask;
}

Grid singlePixel() {
  Grid g(kFixtureSize.height(), std::vector<int>(kFixtureSize.width(), 0));
  g[14][18] = 255;
  return g;
}

// A vertical edge, and a lit corner where the blur meets two image borders.
Grid edgeAndCorner() {
  Grid g(kFixtureSize.height(), std::vector<int>(kFixtureSize.width(), 0));
  for (int y = 0; y < kFixtureSize.height(); ++y)
    for (int x = 0; x < 12; ++x) g[y][x] = 255;
  for (int y = 0; y < 4; ++y)
    for (int x = kFixtureSize.width() - 5; x < kFixtureSize.width(); ++x) g[y][x] = 200;
  return g;
}

}  // namespace

class GaussianBlurTest : public QObject {
  Q_OBJECT

 private slots:
  void matchesDirectConvolutionWithTheSameKernel_data();
  void matchesDirectConvolutionWithTheSameKernel();
  void spreadOfALineMatchesSigma_data();
  void spreadOfALineMatchesSigma();
  void coloredBlurScalesThePremultipliedColorByCoverage();
  void passesRunInBandsOfLinesLeaveTheWholeBlur_data();
  void passesRunInBandsOfLinesLeaveTheWholeBlur();
};

void GaussianBlurTest::passesRunInBandsOfLinesLeaveTheWholeBlur_data() {
  QTest::addColumn<int>("band");
  QTest::newRow("one line at a time") << 1;
  QTest::newRow("bands of 4, the last a sliver") << 4;
  QTest::newRow("more lines than the mask has") << 100;
}

// A pass cut into bands of rows or columns, each band over the whole length of
// its lines, must leave the bytes of the pass run whole: no band may read what
// another band of the same pass has already written.
void GaussianBlurTest::passesRunInBandsOfLinesLeaveTheWholeBlur() {
  QFETCH(int, band);
  const double sigma = 2.5;
  QImage whole = maskOf(edgeAndCorner());
  ui::blurAlphaMask(whole, sigma);
  QImage banded = maskOf(edgeAndCorner());
  for (int pass = 0; pass < ui::blurPassCount(sigma); ++pass) {
    const int lines = ui::blurPassLines(banded, pass);
    for (int first = 0; first < lines; first += band)
      ui::blurAlphaMaskPass(banded, sigma, pass, first, std::min(lines, first + band));
  }
  QVERIFY(banded == whole);
}

void GaussianBlurTest::matchesDirectConvolutionWithTheSameKernel_data() {
  QTest::addColumn<Grid>("input");
  QTest::addColumn<double>("sigma");
  for (double sigma : {0.8, 2.0, 4.5, ui::sigmaForBlurRadius(12)}) {
    QTest::addRow("single pixel, sigma %.2f", sigma) << singlePixel() << sigma;
    QTest::addRow("edge and corner, sigma %.2f", sigma) << edgeAndCorner() << sigma;
  }
}

void GaussianBlurTest::matchesDirectConvolutionWithTheSameKernel() {
  QFETCH(Grid, input);
  QFETCH(double, sigma);
  QImage mask = maskOf(input);
  ui::blurAlphaMask(mask, sigma);
  const Grid expected = referenceBlur(input, sigma);
  int worst = 0;
  QPoint worstAt;
  for (int y = 0; y < mask.height(); ++y)
    for (int x = 0; x < mask.width(); ++x) {
      const int diff = std::abs(mask.constScanLine(y)[x] - expected[y][x]);
      if (diff > worst) worst = diff, worstAt = QPoint(x, y);
    }
  QVERIFY2(worst <= 1, qPrintable(QStringLiteral("off by %1 at (%2, %3): %4, expected %5")
                                      .arg(worst)
                                      .arg(worstAt.x())
                                      .arg(worstAt.y())
                                      .arg(mask.constScanLine(worstAt.y())[worstAt.x()])
                                      .arg(expected[worstAt.y()][worstAt.x()])));
}

void GaussianBlurTest::spreadOfALineMatchesSigma_data() {
  QTest::addColumn<double>("sigma");
  QTest::newRow("0.8") << 0.8;
  QTest::newRow("3") << 3.0;
  QTest::newRow("shadow radius 12") << ui::sigmaForBlurRadius(12);
}

void GaussianBlurTest::spreadOfALineMatchesSigma() {
  // Box passes only approximate a Gaussian: whole odd box widths put the spread
  // within 6 % of sigma from sigma 3 up; rounding to bytes
  // adds a little: these rows come within 2, 7 and 1 %.
  QFETCH(double, sigma);
  QImage mask(121, 61, QImage::Format_Alpha8);
  mask.fill(0);
  for (int y = 0; y < mask.height(); ++y) mask.scanLine(y)[60] = 255;
  ui::blurAlphaMask(mask, sigma);
  const uchar* row = mask.constScanLine(30);
  double mass = 0, moment = 0;
  for (int x = 0; x < mask.width(); ++x) {
    mass += row[x];
    moment += row[x] * double(x - 60) * (x - 60);
  }
  const double measured = std::sqrt(moment / mass);
  QVERIFY2(std::abs(mass - 255) <= 6, qPrintable(QStringLiteral("mass %1").arg(mass)));
  QVERIFY2(std::abs(measured - sigma) <= 0.08 * sigma,
           qPrintable(QStringLiteral("spread %1 for sigma %2").arg(measured).arg(sigma)));
}

void GaussianBlurTest::coloredBlurScalesThePremultipliedColorByCoverage() {
  QImage mask(3, 1, QImage::Format_Alpha8);
  mask.scanLine(0)[0] = 255;
  mask.scanLine(0)[1] = 0;
  mask.scanLine(0)[2] = 102;
  const QColor color(0, 255, 255, 128);
  const QImage out = ui::coloredBlur(mask, 0.0, color);
  QCOMPARE(out.format(), QImage::Format_ARGB32_Premultiplied);
  QCOMPARE(out.pixel(0, 0), qPremultiply(color.rgba()));
  QCOMPARE(qAlpha(out.pixel(1, 0)), 0);
  QVERIFY(testing_support::colorNear(out.pixel(2, 0), qRgba(0, 51, 51, 51), 1));
}

KIOSK_TEST_MAIN(GaussianBlurTest)

}  // namespace paint_gaussian_blur_test

#include "gaussian_blur_test.moc"
