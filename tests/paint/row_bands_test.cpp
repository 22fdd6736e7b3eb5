#include "paint/row_bands.h"
#include "paint/text_run.h"
#include "support/test_registry.h"

#include <QtTest>

namespace paint_row_bands_test {

namespace {

// What the prepared images hold: a smoothly scaled image, large text filled
// from its outline, small text from Qt's glyph cache, a translucent curve.
void paintMixedScene(QPainter& p) {
  QImage glow(40, 16, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < glow.height(); ++y)
    for (int x = 0; x < glow.width(); ++x)
      glow.setPixel(x, y, qPremultiply(qRgba(255, 140, 0, (x * 6 + y * 9) % 256)));
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.save();
  p.translate(7.3, 3.6);
  p.scale(6.1, 5.7);
  p.drawImage(QPointF(0, 0), glow);
  p.restore();
  QFont large;
  large.setPixelSize(90);
  large.setBold(true);
  ui::drawTextRun(p, QPointF(12.4, 95.3), QStringLiteral("타비로 Qy"), large, QColor(0x31, 0x1B, 0x92));
  QFont small;
  small.setPixelSize(14);
  ui::drawTextRun(p, QPointF(200, 110), QStringLiteral("1600-0000"), small, Qt::white);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0, 200, 255, 150), 3.5));
  p.drawEllipse(QRectF(150.2, 10.7, 120.4, 80.9));
}

}  // namespace

class RowBandsTest : public QObject {
  Q_OBJECT
 private slots:
  void bandsPaintWhatOnePaintOfTheWholeImageDoes_data();
  void bandsPaintWhatOnePaintOfTheWholeImageDoes();
};

void RowBandsTest::bandsPaintWhatOnePaintOfTheWholeImageDoes_data() {
  QTest::addColumn<qreal>("ratio");
  QTest::addColumn<int>("band");
  QTest::newRow("ratio 1, bands of 7 rows") << qreal(1) << 7;
  QTest::newRow("ratio 2, bands of 13 rows") << qreal(2) << 13;
  QTest::newRow("ratio 1.5: band edges between logical pixels") << qreal(1.5) << 10;
  QTest::newRow("ratio 0.5625, one row at a time") << qreal(0.5625) << 1;
}

// No band may leave a seam: a row must not get more or less of a glyph edge,
// of a scaled image's filtering or of a curve than the whole paint gives it.
void RowBandsTest::bandsPaintWhatOnePaintOfTheWholeImageDoes() {
  QFETCH(qreal, ratio);
  QFETCH(int, band);
  const QSize logical(300, 130);
  auto canvas = [&] {
    QImage image((QSizeF(logical) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::red);  // what a band leaves unpainted shows
    return image;
  };
  QImage whole = canvas();
  ui::paintRows(whole, 0, whole.height(), paintMixedScene);
  QImage banded = canvas();
  for (int row = banded.height(); row > 0; row -= band)  // bottom up: order must not matter
    ui::paintRows(banded, std::max(0, row - band), row, paintMixedScene);
  int differing = 0;
  for (int y = 0; y < whole.height(); ++y)
    differing +=
        std::memcmp(whole.constScanLine(y), banded.constScanLine(y), std::size_t(whole.width()) * 4) != 0;
  QCOMPARE(differing, 0);
}

KIOSK_TEST_MAIN(RowBandsTest)

}  // namespace paint_row_bands_test

#include "row_bands_test.moc"
