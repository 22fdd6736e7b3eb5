#include "paint/styled_text.h"
#include "paint/glow_cache.h"
#include "support/pixel_counts.h"
#include "support/slide_stage.h"
#include "support/test_registry.h"

#include <QtTest>

namespace paint_styled_text_test {

namespace {

ui::TextStyle bigStyle(double size, std::optional<ui::TextShadow> shadow = std::nullopt) {
  ui::TextStyle style;
  style.fontSize = size;
  style.bold = true;
  style.letterSpacing = 8;
  style.color = Qt::white;
  style.shadow = shadow;
  return style;
}

QImage paintedLine(const ui::TextStyle& style, const QString& text = QStringLiteral("TAVIRO")) {
  QImage image(900, 400, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  QPainter p(&image);
  ui::paintStyledText(p, QPointF(100, 250), text, style);
  return image;
}

bool lit(QRgb p) { return qRed(p) > 128; }
bool glowing(QRgb p) { return qGreen(p) > 8 && qRed(p) < 8; }

}  // namespace

class StyledTextTest : public QObject {
  Q_OBJECT

 private slots:
  void glowIsBlurredOncePerSizeAndRoundedRadius();
  void transparentGlowDrawsNothing();
  void everythingPaintedLiesInTheInkRect_data();
  void everythingPaintedLiesInTheInkRect();
};

void StyledTextTest::glowIsBlurredOncePerSizeAndRoundedRadius() {
  auto& cache = ui::GlowCache::shared();
  cache.clear();
  const qint64 before = cache.blursComputed();
  auto glow = [](double size, double radius) {
    return bigStyle(size, ui::TextShadow{QColor::fromRgba(0x80'18FFFF), radius});
  };
  const QImage first = paintedLine(glow(150, 12.2));
  QCOMPARE(cache.blursComputed(), before + 1);
  // Repaints at the same size and a radius that rounds alike reuse the blur, whatever the opacity.
  paintedLine(glow(150, 12.2));
  paintedLine(glow(150, 11.8));
  QCOMPARE(cache.blursComputed(), before + 1);
  paintedLine(glow(151, 12.2));
  paintedLine(glow(150, 16));
  QCOMPARE(cache.blursComputed(), before + 3);
  // The glow reaches beyond the glyphs, in the shadow's colour.
  const QRect ink = testing_support::boundingBoxOf(first, lit);
  QVERIFY(testing_support::countPixels(first, glowing, QRect(0, 0, first.width(), ink.top())) > 200);
  QVERIFY(ui::styledTextInkRect(QPointF(100, 250), QStringLiteral("TAVIRO"), glow(150, 12))
              .contains(testing_support::boundingBoxOf(first, [](QRgb p) { return p != qRgb(0, 0, 0); })));
}

void StyledTextTest::transparentGlowDrawsNothing() {
  const QImage plain = paintedLine(bigStyle(120));
  const QImage clear = paintedLine(bigStyle(120, ui::TextShadow{QColor(0, 255, 255, 0), 0.0}));
  QCOMPARE(clear, plain);
}

void StyledTextTest::everythingPaintedLiesInTheInkRect_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<double>("size");
  QTest::addColumn<double>("blurRadius");
  QTest::addColumn<double>("ratio");
  QTest::newRow("capitals, outline, glow") << QStringLiteral("TAVIRO") << 158.0 << 17.0 << 1.0;
  QTest::newRow("capitals, outline, no glow") << QStringLiteral("TAVIRO") << 120.0 << 0.0 << 1.0;
  QTest::newRow("Hangul, glow, ratio 2") << QStringLiteral("타비로") << 48.0 << 24.0 << 2.0;
  QTest::newRow("descenders and accents, glyph cache") << QStringLiteral("Qgyp ÅÉ j,") << 40.0 << 0.0 << 1.0;
  QTest::newRow("descenders, glow, ratio 1.5") << QStringLiteral("gyp Qj") << 60.0 << 9.0 << 1.5;
  // 96 device pixels: past Qt's glyph cache, which this test has raised.
  QTest::newRow("Hangul, no glow, ratio 2") << QStringLiteral("타비로") << 48.0 << 0.0 << 2.0;
}

// Pages repaint only this rect on each frame of a pulse or typing tick, so a
// pixel painted outside it would stay behind as a trail.
void StyledTextTest::everythingPaintedLiesInTheInkRect() {
  QFETCH(QString, text);
  QFETCH(double, size);
  QFETCH(double, blurRadius);
  QFETCH(double, ratio);
  const ui::TextStyle style =
      bigStyle(size, blurRadius > 0 ? std::optional(ui::TextShadow{QColor(0x18, 0xFF, 0xFF), blurRadius})
                                    : std::nullopt);
  const QPointF baseline(100.3, 250.6);
  QImage image(QSize(900, 400) * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::black);
  {
    QPainter p(&image);
    ui::paintStyledText(p, baseline, text, style);
  }
  const QRect painted = testing_support::boundingBoxOf(image, [](QRgb p) { return p != qRgb(0, 0, 0); });
  QVERIFY(!painted.isEmpty());
  const QRectF ink = ui::styledTextInkRect(baseline, text, style);
  const QRect inkInDevicePixels = QRectF(ink.topLeft() * ratio, ink.size() * ratio).toAlignedRect();
  QVERIFY2(inkInDevicePixels.contains(painted),
           qPrintable(QStringLiteral("painted %1,%2 %3x%4 outside %5,%6 %7x%8")
                          .arg(painted.x())
                          .arg(painted.y())
                          .arg(painted.width())
                          .arg(painted.height())
                          .arg(inkInDevicePixels.x())
                          .arg(inkInDevicePixels.y())
                          .arg(inkInDevicePixels.width())
                          .arg(inkInDevicePixels.height())));
  // Nor much more: the blur's last rows round to nothing, but the line's
  // whole box (a third or more again for a word without descenders) is out.
  QVERIFY2(
      inkInDevicePixels.height() <= painted.height() * 4 / 3 + 8 * ratio,
      qPrintable(
          QStringLiteral("%1 rows for %2 painted").arg(inkInDevicePixels.height()).arg(painted.height())));
}

namespace {
int runStyledTextTest(int argc, char** argv) {
  // Large glyphs must draw whatever a deployer's environment sets here.
  qputenv("QT_MAX_CACHED_GLYPH_SIZE", "256");
  QApplication app(argc, argv);
  StyledTextTest test;
  return QTest::qExec(&test, argc, argv);
}
}  // namespace
KIOSK_TEST_CUSTOM_MAIN(runStyledTextTest)

}  // namespace paint_styled_text_test

#include "styled_text_test.moc"
