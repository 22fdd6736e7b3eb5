/*
 * Checks the smallest rectangle holding an image's nonzero pixels, with and without a margin, on
 * 8-bit coverage and 32-bit premultiplied images. Each table row names a format, a pixel value,
 * the points to light and the expected rectangle. The test body paints those points on a cleared
 * image and compares the result exactly.
 */
#include "paint/ink_bounds.h"
#include "support/test_registry.h"

#include <QtTest>

#include <vector>

namespace paint_ink_bounds_test {

namespace {

// An image of `format` that is clear but for the given pixels, each set to a
// faint value: the least coverage or the least premultiplied colour.
QImage withPixels(QImage::Format format, const std::vector<QPoint>& lit, uint value) {
  QImage image(37, 23, format);
  // A new QImage holds uninitialised memory, so without this fill stray bytes would count as ink.
  image.fill(0);
  for (const QPoint& p : lit) {
    if (format == QImage::Format_Alpha8) {
      image.scanLine(p.y())[p.x()] = uchar(value);
    } else {
      // Written raw rather than through a colour conversion, so a value with zero alpha but a
      // nonzero colour byte survives.
      reinterpret_cast<QRgb*>(image.scanLine(p.y()))[p.x()] = value;
    }
  }
  return image;
}

}  // namespace

class InkBoundsTest : public QObject {
  Q_OBJECT

 private slots:
  void boundsHoldEveryPixelThatIsNotClear_data();
  void boundsHoldEveryPixelThatIsNotClear();
  void marginStaysInsideTheImage();
};

void InkBoundsTest::boundsHoldEveryPixelThatIsNotClear_data() {
  QTest::addColumn<QImage::Format>("format");
  QTest::addColumn<uint>("value");
  QTest::addColumn<std::vector<QPoint>>("lit");
  QTest::addColumn<QRect>("bounds");
  const auto alpha8 = QImage::Format_Alpha8;
  const auto argb = QImage::Format_ARGB32_Premultiplied;
  QTest::newRow("coverage: clear") << alpha8 << 1u << std::vector<QPoint>{} << QRect();
  QTest::newRow("coverage: the four corners")
      << alpha8 << 1u << std::vector<QPoint>{{0, 0}, {36, 0}, {0, 22}, {36, 22}} << QRect(0, 0, 37, 23);
  // The widest point on a row other than the first and last sets the sides.
  QTest::newRow("coverage: a diamond")
      << alpha8 << 1u << std::vector<QPoint>{{10, 3}, {4, 8}, {20, 8}, {10, 15}} << QRect(4, 3, 17, 13);
  QTest::newRow("coverage: one pixel on the far edge")
      << alpha8 << 1u << std::vector<QPoint>{{36, 11}} << QRect(36, 11, 1, 1);
  QTest::newRow("premultiplied: clear") << argb << 0x01000000u << std::vector<QPoint>{} << QRect();
  // Columns 2 to 36 and rows 5 to 9, both ends included, give 35 by 5.
  QTest::newRow("premultiplied: faintest alpha, right column")
      << argb << 0x01000000u << std::vector<QPoint>{{36, 5}, {2, 9}} << QRect(2, 5, 35, 5);
  // Alpha is zero here, so a scan that looked at alpha alone would find nothing.
  QTest::newRow("premultiplied: blue byte only, last row")
      << argb << 0x00000001u << std::vector<QPoint>{{7, 22}} << QRect(7, 22, 1, 1);
}

void InkBoundsTest::boundsHoldEveryPixelThatIsNotClear() {
  QFETCH(QImage::Format, format);
  QFETCH(uint, value);
  QFETCH(std::vector<QPoint>, lit);
  QFETCH(QRect, bounds);
  QCOMPARE(ui::inkBounds(withPixels(format, lit, value)), bounds);
}

void InkBoundsTest::marginStaysInsideTheImage() {
  const QImage image = withPixels(QImage::Format_Alpha8, {{1, 20}, {30, 12}}, 200);
  // Ink spans (1, 12) to (30, 20). Three more pixels reach -2 and 23, which clamp to column 0 and
  // last row 22; 9 and 33 fit.
  QCOMPARE(ui::inkBoundsWithMargin(image, 3), QRect(QPoint(0, 9), QPoint(33, 22)));
  // With no ink the margin must not grow the null rectangle into a real one.
  QCOMPARE(ui::inkBoundsWithMargin(withPixels(QImage::Format_Alpha8, {}, 0), 3), QRect());
}

KIOSK_TEST_GUILESS_MAIN(InkBoundsTest)

}  // namespace paint_ink_bounds_test

#include "ink_bounds_test.moc"
