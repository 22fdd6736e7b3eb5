#include "paint/gradient_mask.h"
#include "support/pixel_counts.h"
#include "support/test_registry.h"

#include <QtTest>

namespace paint_gradient_mask_test {

class GradientMaskTest : public QObject {
  Q_OBJECT

 private slots:
  void gradientModulatesColorAndAlphaInsideTheBoxOnly();
  void bandsOfRowsLeaveWhatTheWholeCallLeaves();
};

void GradientMaskTest::gradientModulatesColorAndAlphaInsideTheBoxOnly() {
  QImage image(300, 100, QImage::Format_ARGB32_Premultiplied);
  image.fill(qRgba(255, 255, 255, 255));
  image.setPixel(150, 50, qPremultiply(qRgba(255, 255, 255, 128)));
  image.setPixel(10, 50, qRgba(0, 0, 0, 64));
  const QGradientStops stops{{0.0, QColor(0, 255, 255)}, {1.0, QColor(255, 0, 0, 128)}};
  ui::modulateByDiagonalGradient(image, QRectF(100, 0, 200, 100), stops);
  // Left of the box nothing changes; inside, white takes the gradient's colour, scaled by its own alpha.
  QCOMPARE(image.pixel(50, 50), qRgba(255, 255, 255, 255));
  QCOMPARE(image.pixel(10, 50), qRgba(0, 0, 0, 64));
  QVERIFY(testing_support::colorNear(image.pixel(100, 0), qRgb(0, 255, 255), 3));
  const QRgb end = qUnpremultiply(image.pixel(299, 99));
  QVERIFY(testing_support::colorNear(end, qRgba(255, 0, 0, 129), 4));
  // Alpha is multiplied too: a half-transparent pixel keeps half its opaque neighbour's alpha.
  const int half = qAlpha(image.pixel(150, 50));
  const int neighbour = qAlpha(image.pixel(151, 50));
  QVERIFY2(neighbour < 250 && qAbs(half - neighbour * 128 / 255) <= 2,
           qPrintable(QStringLiteral("%1 vs %2").arg(half).arg(neighbour)));
}

// The slogan's done view is shaded a band of rows a frame: no band may shift
// the gradient, whose colour depends on both coordinates.
void GradientMaskTest::bandsOfRowsLeaveWhatTheWholeCallLeaves() {
  QImage whole(257, 61, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < whole.height(); ++y)
    for (int x = 0; x < whole.width(); ++x)
      whole.setPixel(x, y, qPremultiply(qRgba(255, 255, 255, (x + 3 * y) % 256)));
  QImage banded = whole;
  const QGradientStops stops{
      {0.0, QColor(0x7C, 0x4D, 0xFF)}, {0.5, QColor(0x18, 0xFF, 0xFF)}, {1.0, QColor(0xFF, 0x40, 0x81)}};
  const QRectF box(10.5, 4.25, 230.7, 50.3);
  ui::modulateByDiagonalGradient(whole, box, stops);
  for (int row = 0; row < banded.height(); row += 9)
    ui::modulateRowsByDiagonalGradient(banded, box, stops, row, std::min(banded.height(), row + 9));
  QVERIFY(banded == whole);
}

KIOSK_TEST_MAIN(GradientMaskTest)

}  // namespace paint_gradient_mask_test

#include "gradient_mask_test.moc"
