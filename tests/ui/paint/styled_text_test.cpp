/*
 * Paints one word with a given style onto a black image and judges shadow glow by the pixels left
 * there and by the shared glow cache's blur counter. paintedLine() is the common path: each call
 * makes a fresh canvas and paints at (100, 250), so whole images can be compared. The cache
 * outlives a single paint, so the blur test clears it first.
 */
#include "ui/paint/styled_text.h"
#include "support/slide_stage.h"
#include "support/test_support.h"
#include "ui/paint/glow_cache.h"

#include <QtTest>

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
// Green without red picks out glow: white glyph edges have equal channels, so any with green above
// 8 fail the red test.
bool glowing(QRgb p) { return qGreen(p) > 8 && qRed(p) < 8; }

}  // namespace

class StyledTextTest : public QObject {
  Q_OBJECT

 private slots:
  void glowIsBlurredOncePerSizeAndRoundedRadius();
  void transparentGlowDrawsNothing();
};

void StyledTextTest::glowIsBlurredOncePerSizeAndRoundedRadius() {
  auto& cache = ui::GlowCache::shared();
  cache.clear();
  // Counts are compared with this start value, so they hold whatever the counter stood at.
  const qint64 before = cache.blursComputed();
  auto glow = [](double size, double radius) {
    return bigStyle(size, ui::TextShadow{QColor::fromRgba(0x80'18FFFF), radius});
  };
  const QImage first = paintedLine(glow(150, 12.2));
  QCOMPARE(cache.blursComputed(), before + 1);
  // Repaints at the same size and a radius that rounds alike reuse the blur, whatever the opacity.
  paintedLine(glow(150, 12.2));
  // 11.8 and 12.2 both round to 12.
  paintedLine(glow(150, 11.8));
  QCOMPARE(cache.blursComputed(), before + 1);
  paintedLine(glow(151, 12.2));
  paintedLine(glow(150, 16));
  // Size 151 and radius 16 each add one blur to the first.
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

int main(int argc, char** argv) {
  // Large glyphs must draw whatever a deployer's environment sets here.
  qputenv("QT_MAX_CACHED_GLYPH_SIZE", "256");
  QApplication app(argc, argv);
  StyledTextTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "styled_text_test.moc"
