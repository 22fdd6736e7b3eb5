#include "paint/mask_tinter.h"
#include "paint/gaussian_blur.h"
#include "paint/text_glow.h"
#include "paint/text_style.h"
#include "support/failure_pictures.h"
#include "support/pixel_counts.h"
#include "support/test_registry.h"

#include <QtTest>

namespace paint_mask_tinter_test {

namespace {

constexpr QRgb kCyan = 0xFF18FFFF;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kBlack = 0xFF000000;
constexpr QSize kCanvas(700, 320);

// A real glow of large text: every coverage from clear to dense occurs in it.
QImage glowMask(const QString& text = QStringLiteral("TAVIRO"), double fontSize = 120) {
  ui::TextStyle style;
  style.fontSize = fontSize;
  style.bold = true;
  style.letterSpacing = 8;
  const QFontMetricsF metrics(style.font());
  const double sigma = ui::sigmaForBlurRadius(16);
  const int pad = ui::blurExtent(sigma) + 2;
  const QSize size(int(metrics.horizontalAdvance(text)) + 2 * pad, int(metrics.height()) + 2 * pad);
  return ui::textGlowMask(text, style.font(), size, QPointF(pad, pad + metrics.ascent()), sigma, 1.0);
}

// The premultiplied image a glow was kept as before it was kept as coverage:
// each coverage m of 255 scales every channel of the premultiplied colour.
QImage colouredTheOldWay(const QImage& mask, QRgb color) {
  QImage out(mask.size(), QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < mask.height(); ++y)
    for (int x = 0; x < mask.width(); ++x) {
      const int m = mask.constScanLine(y)[x];
      out.setPixel(x, y, qRgba(qRed(color) * m / 255, qGreen(color) * m / 255, qBlue(color) * m / 255, m));
    }
  return out;
}

QImage canvas(QImage::Format format) {
  QImage image(kCanvas, format);
  image.fill(format == QImage::Format_RGB32 ? QColor(0x1A, 0x23, 0x7E) : QColor(Qt::transparent));
  return image;
}

// The window of a screen at `ratio`, with `draw` painted on it at `opacity`.
QImage windowAt(qreal ratio, double opacity, const std::function<void(QPainter&)>& draw) {
  QImage image(kCanvas * ratio, QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(QColor(0x1A, 0x23, 0x7E));
  QPainter p(&image);
  p.setOpacity(opacity);
  draw(p);
  return image;
}

void prepare(QPainter& p, double opacity, const QTransform& transform) {
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.setTransform(transform);
  p.setOpacity(opacity);
}

}  // namespace

class MaskTinterTest : public QObject {
  Q_OBJECT

 private slots:
  void drawsTheSamePixelsAsTheOldPremultipliedGlow_data();
  void drawsTheSamePixelsAsTheOldPremultipliedGlow();
  void tintsAgainForAnotherColourOrAChangedMask();
  void scratchGrowsInStepsAndNeverShrinks();
  void blackShadowsLeaveTheScratchAlone();
  void releasedScratchIsMadeAgainForTheNextGlow();
  void maskOfALowerRatioIsScaledUpAsQtScalesIt_data();
  void maskOfALowerRatioIsScaledUpAsQtScalesIt();
  void largeScaledGlowIsTintedInBandsOfABoundedScratch_data();
  void largeScaledGlowIsTintedInBandsOfABoundedScratch();
  void pulsedGlowOfALowerRatioIsScaledByQtAlone();
};

void MaskTinterTest::drawsTheSamePixelsAsTheOldPremultipliedGlow_data() {
  QTest::addColumn<QImage::Format>("format");
  QTest::addColumn<double>("opacity");
  QTest::addColumn<QPointF>("at");
  QTest::addColumn<QTransform>("transform");
  QTest::addColumn<QRgb>("color");
  const QTransform none;
  // The slogan's done view draws its glow scaled down into a sprite.
  const QTransform fitted = QTransform::fromTranslate(12, 9).scale(0.83, 0.83);
  QTest::newRow("window, opaque, at origin") << QImage::Format_RGB32 << 1.0 << QPointF(0, 0) << none << kCyan;
  QTest::newRow("window, 0.4, whole offset")
      << QImage::Format_RGB32 << 0.4 << QPointF(57, 31) << none << kCyan;
  QTest::newRow("window, 0.25, fractional offset")
      << QImage::Format_RGB32 << 0.25 << QPointF(40.4, 12.7) << none << kCyan;
  QTest::newRow("window, 0.05, partly off the canvas")
      << QImage::Format_RGB32 << 0.05 << QPointF(-90, -40) << none << kCyan;
  QTest::newRow("window, 0.4, clipped at the far edge")
      << QImage::Format_RGB32 << 0.4 << QPointF(300, 200) << none << kCyan;
  QTest::newRow("sprite, 0.25, scaled smoothly")
      << QImage::Format_ARGB32_Premultiplied << 0.25 << QPointF(3.5, 2) << fitted << kCyan;
  QTest::newRow("sprite, 1, rotated")
      << QImage::Format_ARGB32_Premultiplied << 1.0 << QPointF(60, 0) << QTransform().rotate(7) << kCyan;
  // Black is drawn from the mask itself, without tinting.
  QTest::newRow("black on the window, 0.25, fractional offset")
      << QImage::Format_RGB32 << 0.25 << QPointF(40.4, 12.7) << none << kBlack;
  QTest::newRow("black on a sprite, 0.25, scaled smoothly")
      << QImage::Format_ARGB32_Premultiplied << 0.25 << QPointF(3.5, 2) << fitted << kBlack;
  QTest::newRow("black on a sprite, 1, partly off the canvas")
      << QImage::Format_ARGB32_Premultiplied << 1.0 << QPointF(-90, -40) << none << kBlack;
}

void MaskTinterTest::drawsTheSamePixelsAsTheOldPremultipliedGlow() {
  QFETCH(QImage::Format, format);
  QFETCH(double, opacity);
  QFETCH(QPointF, at);
  QFETCH(QTransform, transform);
  QFETCH(QRgb, color);
  testing_support::FailurePictures pictures;
  const QImage mask = glowMask();
  ui::MaskTinter tinter;
  {
    // A larger glow drawn before leaves pixels in the scratch around this one's.
    QImage elsewhere = canvas(format);
    QPainter p(&elsewhere);
    tinter.draw(p, QPointF(0, 0), glowMask(QStringLiteral("TAVIRO TAVIRO"), 150), QColor::fromRgb(kRed));
  }
  auto paint = [&](const std::function<void(QPainter&)>& draw) {
    QImage image = canvas(format);
    QPainter p(&image);
    prepare(p, opacity, transform);
    draw(p);
    return image;
  };
  const QImage expected =
      pictures.keep(paint([&](QPainter& p) { p.drawImage(at, colouredTheOldWay(mask, color)); }), "expected");
  const QImage actual =
      pictures.keep(paint([&](QPainter& p) { tinter.draw(p, at, mask, QColor::fromRgb(color)); }), "actual");
  QCOMPARE(actual, expected);
}

void MaskTinterTest::tintsAgainForAnotherColourOrAChangedMask() {
  ui::MaskTinter tinter;
  QImage mask = glowMask();
  auto drawn = [&](QRgb color) {
    QImage image = canvas(QImage::Format_RGB32);
    QPainter p(&image);
    tinter.draw(p, QPointF(10, 10), mask, QColor::fromRgb(color));
    return image;
  };
  auto expected = [&](QRgb color) {
    QImage image = canvas(QImage::Format_RGB32);
    QPainter p(&image);
    p.drawImage(QPointF(10, 10), colouredTheOldWay(mask, color));
    return image;
  };
  drawn(kCyan);
  QCOMPARE(drawn(kRed), expected(kRed));
  // The same image object, changed in place, is another glow.
  mask.fill(200);
  QCOMPARE(drawn(kRed), expected(kRed));
}

void MaskTinterTest::scratchGrowsInStepsAndNeverShrinks() {
  ui::MaskTinter tinter;
  QImage image = canvas(QImage::Format_RGB32);
  QPainter p(&image);
  auto drawMaskOf = [&](QSize size) {
    QImage mask(size, QImage::Format_Alpha8);
    mask.fill(90);
    tinter.draw(p, QPointF(0, 0), mask, QColor::fromRgb(kCyan));
    return tinter.scratchSize();
  };
  constexpr int step = ui::MaskTinter::kScratchGrowthStep;
  QCOMPARE(drawMaskOf(QSize(step + 36, step - 14)), QSize(2 * step, step));
  // A pulse's glow a few pixels larger each frame fits the step it grew to.
  QCOMPARE(drawMaskOf(QSize(step + 56, step - 4)), QSize(2 * step, step));
  QCOMPARE(drawMaskOf(QSize(20, 10)), QSize(2 * step, step));
  // Taller but narrower: the scratch grows only in height.
  QCOMPARE(drawMaskOf(QSize(40, step + 6)), QSize(2 * step, 2 * step));
}

void MaskTinterTest::blackShadowsLeaveTheScratchAlone() {
  ui::MaskTinter tinter;
  QImage image = canvas(QImage::Format_RGB32);
  QPainter p(&image);
  tinter.draw(p, QPointF(0, 0), glowMask(QStringLiteral("TAVIRO TAVIRO"), 150), QColor::fromRgb(kBlack));
  QCOMPARE(tinter.scratchSize(), QSize(0, 0));
  QCOMPARE(tinter.bandScratchSize(), QSize(0, 0));
  // Only opaque black: a colour one level off black is tinted as any other.
  tinter.draw(p, QPointF(0, 0), glowMask(), QColor::fromRgb(0xFF000001));
  QVERIFY(!tinter.scratchSize().isEmpty() || !tinter.bandScratchSize().isEmpty());
}

void MaskTinterTest::releasedScratchIsMadeAgainForTheNextGlow() {
  ui::MaskTinter tinter;
  const QImage mask = glowMask();
  auto drawn = [&] {
    QImage image = canvas(QImage::Format_RGB32);
    QPainter p(&image);
    // Sampled smoothly off whole pixels, where the glow is tinted whole and
    // kept for the next draw.
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    tinter.draw(p, QPointF(10.5, 10.25), mask, QColor::fromRgb(kCyan));
    return image;
  };
  const QImage before = drawn();
  tinter.releaseScratch();
  QCOMPARE(tinter.scratchSize(), QSize(0, 0));
  // The same mask and colour: what the scratch held must be tinted again.
  QCOMPARE(drawn(), before);
  QVERIFY(!tinter.scratchSize().isEmpty());
}

// A glow kept on the design's grid and drawn on a 4K panel: the tinter
// scales it up while it tints, and must leave what Qt's own smooth scaling of
// the tinted mask leaves, where Qt puts it.
void MaskTinterTest::maskOfALowerRatioIsScaledUpAsQtScalesIt_data() {
  QTest::addColumn<qreal>("ratio");
  QTest::addColumn<double>("opacity");
  QTest::addColumn<QPointF>("at");
  QTest::addColumn<QRgb>("color");
  QTest::newRow("ratio 2, opaque") << qreal(2) << 1.0 << QPointF(57, 31) << kCyan;
  QTest::newRow("ratio 2, 0.4, half a design pixel") << qreal(2) << 0.4 << QPointF(40.5, 12.5) << kCyan;
  QTest::newRow("ratio 1.5, 0.7") << qreal(1.5) << 0.7 << QPointF(58, 32) << kCyan;
  // Past the middle of a device pixel: the mask's phase in that pixel must not round.
  QTest::newRow("ratio 1.5, 0.7, late in a pixel") << qreal(1.5) << 0.7 << QPointF(58.4, 32.45) << kCyan;
  QTest::newRow("ratio 2, black, drawn by Qt") << qreal(2) << 0.6 << QPointF(57, 31) << kBlack;
}

void MaskTinterTest::maskOfALowerRatioIsScaledUpAsQtScalesIt() {
  QFETCH(qreal, ratio);
  QFETCH(double, opacity);
  QFETCH(QPointF, at);
  QFETCH(QRgb, color);
  testing_support::FailurePictures pictures;
  const QImage mask = glowMask();
  auto paint = [&](const std::function<void(QPainter&)>& draw) { return windowAt(ratio, opacity, draw); };
  const QImage expected = pictures.keep(paint([&](QPainter& p) {
                                          p.setRenderHint(QPainter::SmoothPixmapTransform);
                                          p.drawImage(at, colouredTheOldWay(mask, color));
                                        }),
                                        "expected");
  ui::MaskTinter tinter;
  const QImage actual =
      pictures.keep(paint([&](QPainter& p) { tinter.draw(p, at, mask, QColor::fromRgb(color)); }), "actual");
  const int worst = testing_support::largestChannelDifference(actual, expected);
  // Qt blends the four premultiplied neighbours, the tinter their coverage
  // and then tints: the two round differently, by up to two levels.
  QVERIFY2(worst <= 2, qPrintable(QStringLiteral("off by %1").arg(worst)));
  QVERIFY(actual != paint([](QPainter&) {}));
}

// On a 4K panel a pulse's glow is megabytes once tinted: it is tinted and
// blended a band of rows at a time instead, with the pixels of one image.
void MaskTinterTest::largeScaledGlowIsTintedInBandsOfABoundedScratch_data() {
  QTest::addColumn<qreal>("ratio");
  QTest::addColumn<qreal>("maskRatio");
  QTest::addColumn<QPointF>("at");
  QTest::newRow("ratio 2, glow on the design's grid") << qreal(2) << qreal(1) << QPointF(40.5, 12);
  QTest::newRow("ratio 1.5, glow on the design's grid, partly off the canvas")
      << qreal(1.5) << qreal(1) << QPointF(-30, 120);
  // Text masks are made at the painter's ratio and start on whole device pixels.
  QTest::newRow("ratio 2, mask at that ratio") << qreal(2) << qreal(2) << QPointF(40.5, 12);
  QTest::newRow("ratio 1.5, mask at that ratio, partly off the canvas")
      << qreal(1.5) << qreal(1.5) << QPointF(-30, 120);
  // A glow kept at the painter's ratio starts wherever its text does: Qt
  // rounds it to a device pixel, half pixels included.
  QTest::newRow("ratio 2, mask at that ratio, between pixels")
      << qreal(2) << qreal(2) << QPointF(40.3, 12.85);
  QTest::newRow("ratio 2, mask at that ratio, half pixels") << qreal(2) << qreal(2) << QPointF(40.25, 12.75);
  QTest::newRow("ratio 1, between pixels") << qreal(1) << qreal(1) << QPointF(40.5, 12.49);
  QTest::newRow("ratio 1.5, mask at that ratio, between pixels")
      << qreal(1.5) << qreal(1.5) << QPointF(40.1, 12.9);
}

void MaskTinterTest::largeScaledGlowIsTintedInBandsOfABoundedScratch() {
  QFETCH(qreal, ratio);
  QFETCH(qreal, maskRatio);
  QFETCH(QPointF, at);
  testing_support::FailurePictures pictures;
  QImage mask = glowMask(QStringLiteral("TAVIRO TAVIRO"), 150);
  mask.setDevicePixelRatio(maskRatio);
  const qreal opacity = 0.7;
  auto paint = [&](const std::function<void(QPainter&)>& draw) { return windowAt(ratio, opacity, draw); };
  // `at` lands on a whole device pixel, so the whole glow, scaled up to the
  // painter's ratio, is blitted there.
  const qreal scale = ratio / maskRatio;
  QImage whole = colouredTheOldWay(mask, kCyan);
  if (scale > 1) {
    whole =
        QImage(ui::scaledCoverageSize(mask.size(), scale, QPointF()), QImage::Format_ARGB32_Premultiplied);
    ui::tintScaledCoverageInto(mask, QColor::fromRgb(kCyan), scale, QPointF(), whole);
  }
  whole.setDevicePixelRatio(ratio);
  const QImage expected = pictures.keep(paint([&](QPainter& p) { p.drawImage(at, whole); }), "expected");
  ui::MaskTinter tinter;
  const QImage actual =
      pictures.keep(paint([&](QPainter& p) { tinter.draw(p, at, mask, QColor::fromRgb(kCyan)); }), "actual");
  QCOMPARE(actual, expected);
  const QSize band = tinter.bandScratchSize();
  QVERIFY(qsizetype(band.width()) * band.height() * 4 <= ui::MaskTinter::kLargestScratchBytes);
  QVERIFY(band.height() < whole.height());
  QCOMPARE(tinter.scratchSize(), QSize(0, 0));

  // Bands must not overwrite what the whole scratch holds: a glow tinted
  // whole (under a pulse's scaling) is drawn the same after bands of another colour.
  // An even mask, so that whatever band is left shows.
  QImage even(mask.size(), QImage::Format_Alpha8);
  even.fill(200);
  even.setDevicePixelRatio(maskRatio);
  auto pulsed = [&](ui::MaskTinter& by) {
    return paint([&](QPainter& p) {
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      p.scale(1.1, 1.1);
      by.draw(p, at, even, QColor::fromRgb(kCyan));
    });
  };
  const QImage once = pulsed(tinter);
  paint([&](QPainter& p) { tinter.draw(p, at, even, QColor::fromRgb(kRed)); });
  QCOMPARE(pulsed(tinter), once);
  // Both go when the slide that drew them goes.
  tinter.releaseScratch();
  QCOMPARE(tinter.bandScratchSize(), QSize(0, 0));
}

// A pulse scales its word and glow about the word's centre on a 4K panel:
// Qt samples the glow for that scaling anyway, so the tinter hands it the
// mask on its own grid, with the pixels of Qt scaling the tinted mask once.
void MaskTinterTest::pulsedGlowOfALowerRatioIsScaledByQtAlone() {
  testing_support::FailurePictures pictures;
  const QImage mask = glowMask();
  const QPointF at(30.25, 20.5);
  auto pulsed = [&](const std::function<void(QPainter&)>& draw) {
    return windowAt(2, 0.6, [&](QPainter& p) {
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      p.translate(200, 100);
      p.scale(1.17, 1.17);
      p.translate(-200, -100);
      draw(p);
    });
  };
  const QImage expected = pictures.keep(
      pulsed([&](QPainter& p) { p.drawImage(at, colouredTheOldWay(mask, kCyan)); }), "expected");
  ui::MaskTinter tinter;
  const QImage actual =
      pictures.keep(pulsed([&](QPainter& p) { tinter.draw(p, at, mask, QColor::fromRgb(kCyan)); }), "actual");
  QCOMPARE(actual, expected);
  QVERIFY(tinter.scratchSize().width() < 2 * mask.width());
}

KIOSK_TEST_MAIN(MaskTinterTest)

}  // namespace paint_mask_tinter_test

#include "mask_tinter_test.moc"
