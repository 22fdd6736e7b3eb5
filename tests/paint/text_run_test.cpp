/*
 * Draws one word at sizes on both sides of Qt's glyph cache limit and measures how wide the
 * visible ink is, so a run that vanishes or loses much of its width fails. The test has its own
 * main function because an environment variable must be set before the application object exists.
 */
#include "paint/text_run.h"
#include "paint/ratio_painter.h"
#include "paint/text_style.h"
#include "support/pixel_counts.h"
#include "support/slide_stage.h"
#include "support/test_registry.h"

#include <QtTest>

namespace paint_text_run_test {

class TextRunTest : public QObject {
  Q_OBJECT

 private slots:
  void largeTextIsDrawnWhateverTheGlyphCacheSize_data();
  void largeTextIsDrawnWhateverTheGlyphCacheSize();
};

void TextRunTest::largeTextIsDrawnWhateverTheGlyphCacheSize_data() {
  QTest::addColumn<double>("size");
  QTest::addColumn<double>("ratio");
  QTest::newRow("cached by Qt") << 48.0 << 1.0;
  QTest::newRow("brand size") << 120.0 << 1.0;
  QTest::newRow("pulse peak") << 158.0 << 1.0;
  // A 1920 x 1080 panel: 120 px is 67.5 device pixels, over Qt's cache.
  QTest::newRow("brand size, ratio 0.5625") << 120.0 << 0.5625;
  QTest::newRow("pulse peak, ratio 0.5625") << 158.0 << 0.5625;
}

void TextRunTest::largeTextIsDrawnWhateverTheGlyphCacheSize() {
  // main() below raises QT_MAX_CACHED_GLYPH_SIZE, as a deployer's environment may.
  QFETCH(double, size);
  QFETCH(double, ratio);
  ui::TextStyle style;
  style.fontSize = size;
  style.bold = true;
  style.letterSpacing = 8;
  const QString text = QStringLiteral("TAVIRO");
  QImage image(QSize(900, 400) * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::black);
  {
    ui::RatioPainter p(&image);
    ui::drawTextRun(p, QPointF(100, 250), text, style.font(), Qt::white);
  }
  // Pixels at half brightness or less are left out, so faint antialiased edges do not widen the
  // box.
  const QRect ink = testing_support::boundingBoxOf(image, [](QRgb p) { return qRed(p) > 128; });
  // The box is in device pixels, so the logical advance is scaled by the ratio to match.
  const double advance = ui::naturalTextSize(text, style).width() * ratio;
  if (ink.width() < advance * 0.8)
    testing_support::saveArtifact(image, QStringLiteral("text_run_%1_at_%2").arg(size).arg(ratio));
  // The advance includes the letter spacing after the last letter, so the ink must not be wider
  // than it.
  QVERIFY2(ink.width() > advance * 0.8 && ink.width() <= advance,
           qPrintable(QStringLiteral("ink %1 of advance %2").arg(ink.width()).arg(advance)));
}

namespace {
int runTextRunTest(int argc, char** argv) {
  // 256 is above the largest size tested, 158, so the raised limit covers every row.
  qputenv("QT_MAX_CACHED_GLYPH_SIZE", "256");
  QApplication app(argc, argv);
  TextRunTest test;
  return QTest::qExec(&test, argc, argv);
}
}  // namespace
KIOSK_TEST_CUSTOM_MAIN(runTextRunTest)

}  // namespace paint_text_run_test

#include "text_run_test.moc"
