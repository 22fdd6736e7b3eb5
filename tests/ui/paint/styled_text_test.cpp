#include "ui/paint/styled_text.h"
#include "support/slide_stage.h"
#include "support/test_support.h"
#include "ui/paint/glow_cache.h"
#include "ui/paint/gradient_mask.h"
#include "ui/paint/scale_down_to_fit.h"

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
bool glowing(QRgb p) { return qGreen(p) > 8 && qRed(p) < 8; }

}  // namespace

class StyledTextTest : public QObject {
  Q_OBJECT

 private slots:
  void largeTextIsDrawnWhateverTheGlyphCacheSize_data();
  void largeTextIsDrawnWhateverTheGlyphCacheSize();
  void glowIsBlurredOncePerSizeAndRoundedRadius();
  void transparentGlowDrawsNothing();
  void fitScalesDownNeverUp_data();
  void fitScalesDownNeverUp();
  void gradientModulatesColourAndAlphaInsideTheBoxOnly();
};

void StyledTextTest::largeTextIsDrawnWhateverTheGlyphCacheSize_data() {
  QTest::addColumn<double>("size");
  QTest::newRow("cached by Qt") << 48.0;
  QTest::newRow("brand size") << 120.0;
  QTest::newRow("pulse peak") << 158.0;
}

void StyledTextTest::largeTextIsDrawnWhateverTheGlyphCacheSize() {
  // main() below raises QT_MAX_CACHED_GLYPH_SIZE, as a deployer's environment may.
  QFETCH(double, size);
  const ui::TextStyle style = bigStyle(size);
  const QImage image = paintedLine(style);
  const QRect ink = testing_support::boundingBoxOf(image, lit);
  const double advance = ui::naturalTextSize(QStringLiteral("TAVIRO"), style).width();
  if (ink.width() < advance * 0.8)
    testing_support::saveArtifact(image, QStringLiteral("styled_text_%1").arg(size));
  QVERIFY2(ink.width() > advance * 0.8 && ink.width() <= advance,
           qPrintable(QStringLiteral("ink %1 of advance %2").arg(ink.width()).arg(advance)));
}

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

void StyledTextTest::fitScalesDownNeverUp_data() {
  QTest::addColumn<QSizeF>("natural");
  QTest::addColumn<double>("scale");
  QTest::newRow("narrow stays") << QSizeF(400, 180) << 1.0;
  QTest::newRow("exact fit") << QSizeF(952, 180) << 1.0;
  QTest::newRow("wide shrinks") << QSizeF(1904, 180) << 0.5;
  QTest::newRow("empty") << QSizeF(0, 180) << 1.0;
}

void StyledTextTest::fitScalesDownNeverUp() {
  QFETCH(QSizeF, natural);
  QFETCH(double, scale);
  const QRectF area(64, 0, 952, 1920);
  const ui::FittedBox box = ui::fitInto(natural, area);
  QCOMPARE(box.scale, scale);
  QCOMPARE(box.rect.size(), natural * scale);
  QCOMPARE(box.rect.center(), area.center());
  QCOMPARE(box.transform().map(QPointF(natural.width(), 0)).x(), box.rect.right());
  QCOMPARE(ui::fitInto(natural, area, Qt::AlignLeft | Qt::AlignVCenter).rect.left(), 64.0);
}

void StyledTextTest::gradientModulatesColourAndAlphaInsideTheBoxOnly() {
  QImage image(300, 100, QImage::Format_ARGB32_Premultiplied);
  image.fill(qRgba(255, 255, 255, 255));
  image.setPixel(150, 50, qPremultiply(qRgba(255, 255, 255, 128)));
  image.setPixel(10, 50, qRgba(0, 0, 0, 64));
  const QGradientStops stops{{0.0, QColor(0, 255, 255)}, {1.0, QColor(255, 0, 0, 128)}};
  ui::modulateByDiagonalGradient(image, QRectF(100, 0, 200, 100), stops);
  // Left of the box nothing changes; inside, white takes the gradient's colour, scaled by its own alpha.
  QCOMPARE(image.pixel(50, 50), qRgba(255, 255, 255, 255));
  QCOMPARE(image.pixel(10, 50), qRgba(0, 0, 0, 64));
  QVERIFY(testing_support::colourNear(image.pixel(100, 0), qRgb(0, 255, 255), 3));
  const QRgb end = qUnpremultiply(image.pixel(299, 99));
  QVERIFY(testing_support::colourNear(end, qRgba(255, 0, 0, 129), 4));
  // Alpha is multiplied too: a half-transparent pixel keeps half its opaque neighbour's alpha.
  const int half = qAlpha(image.pixel(150, 50));
  const int neighbour = qAlpha(image.pixel(151, 50));
  QVERIFY2(neighbour < 250 && qAbs(half - neighbour * 128 / 255) <= 2,
           qPrintable(QStringLiteral("%1 vs %2").arg(half).arg(neighbour)));
}

int main(int argc, char** argv) {
  qputenv("QT_MAX_CACHED_GLYPH_SIZE", "256");
  QApplication app(argc, argv);
  StyledTextTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "styled_text_test.moc"
