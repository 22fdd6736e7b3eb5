/*
 * Compares the mask from ui::textCoverageMask with one made by drawing the same run straight into
 * an alpha image. The cases lie on both sides of the size where Qt changes from cached glyphs to
 * outlines, and the two masks must be equal pixel for pixel on either side.
 */
#include "paint/text_glow.h"
#include "paint/text_run.h"
#include "paint/text_style.h"
#include "support/failure_pictures.h"
#include "support/test_registry.h"

#include <QtTest>

namespace paint_text_glow_test {

namespace {

// The coverage as Qt leaves it when the glyphs are drawn straight into a mask.
QImage drawnIntoAMask(const QString& text, const QFont& font, QSize size, QPointF baseline, qreal ratio) {
  QImage mask(QSize(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio))),
              QImage::Format_Alpha8);
  mask.setDevicePixelRatio(ratio);
  // A new QImage's pixels are uninitialised, so the mask has to start from zero coverage.
  mask.fill(0);
  QPainter p(&mask);
  // Alpha8 keeps nothing but alpha, so any opaque colour gives the same mask.
  ui::drawTextRun(p, baseline, text, font, Qt::black);
  return mask;
}

}  // namespace

class TextGlowTest : public QObject {
  Q_OBJECT

 private slots:
  void coverageIsTheGlyphsCoverage_data();
  void coverageIsTheGlyphsCoverage();
};

void TextGlowTest::coverageIsTheGlyphsCoverage_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<double>("fontSize");
  QTest::addColumn<qreal>("ratio");
  // Below 65 device pixels the glyphs come from Qt's glyph cache, above it from an outline.
  QTest::newRow("small, cached glyphs") << QStringLiteral("TAVIRO") << 40.0 << qreal(1);
  QTest::newRow("small, Korean") << QStringLiteral("수 있는 결제 파트너") << 52.0 << qreal(1);
  QTest::newRow("large, outline") << QStringLiteral("TAVIRO") << 150.0 << qreal(1);
  QTest::newRow("large, Korean, ratio 2") << QStringLiteral("타비로") << 90.0 << qreal(2);
  // 40 x 2 is 80 device pixels, so the ratio and not the font size alone moves this case to
  // outlines.
  QTest::newRow("small at ratio 2 is an outline") << QStringLiteral("TAVIRO") << 40.0 << qreal(2);
}

void TextGlowTest::coverageIsTheGlyphsCoverage() {
  QFETCH(QString, text);
  QFETCH(double, fontSize);
  QFETCH(qreal, ratio);
  testing_support::FailurePictures pictures;
  ui::TextStyle style;
  style.fontSize = fontSize;
  style.bold = true;
  style.letterSpacing = 8;
  const QFont font = style.font();
  const QFontMetricsF metrics(font);
  const QSize size(int(metrics.horizontalAdvance(text)) + 24, int(metrics.height()) + 24);
  // Leaves about 12 logical pixels around the text. The extra half pixel puts the glyphs between
  // device pixels at ratio 1; at ratio 2 it becomes 25, a whole one.
  const QPointF baseline(12.5, 12 + metrics.ascent());
  const QImage mask = pictures.keep(ui::textCoverageMask(text, font, size, baseline, ratio), "mask");
  QCOMPARE(mask.format(), QImage::Format_Alpha8);
  QCOMPARE(mask.devicePixelRatio(), ratio);
  QCOMPARE(mask, pictures.keep(drawnIntoAMask(text, font, size, baseline, ratio), "drawn into a mask"));
}

KIOSK_TEST_MAIN(TextGlowTest)

}  // namespace paint_text_glow_test

#include "text_glow_test.moc"
