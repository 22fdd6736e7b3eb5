#include "paint/glow_cache.h"
#include "paint/gaussian_blur.h"
#include "paint/mask_tinter.h"
#include "paint/text_glow.h"
#include "paint/text_style.h"
#include "support/failure_pictures.h"
#include "support/pixel_counts.h"
#include "support/test_registry.h"

#include <QtTest>

namespace paint_glow_cache_test {

namespace {

constexpr qsizetype kRoomyBudget = 48 * 1024 * 1024;
// Glyph edges rasterised at two resolutions differ before a narrow blur evens
// them out (measured: 22 at radius 2); a blur left at 1× sigma is off by 83.
constexpr int kNarrowShapeTolerance = 24;
// A wide glow kept on the design's grid against one blurred at ratio 2, drawn
// opaque (measured: at most 4 levels); drawn unsmoothed, up to 15.
constexpr int kKeptOnGridTolerance = 5;

QFont fontOf(double size, double letterSpacing = 8) {
  ui::TextStyle style;
  style.fontSize = size;
  style.bold = true;
  style.letterSpacing = letterSpacing;
  return style.font();
}

struct Request {
  QString text = QStringLiteral("TAVIRO");
  double size = 150;
  double letterSpacing = 8;
  double blurRadius = 12.2;
  qreal devicePixelRatio = 1.0;
};

Request with(double size, double radius, qreal ratio, const char* text) {
  Request r;
  r.size = size;
  r.blurRadius = radius;
  r.devicePixelRatio = ratio;
  r.text = QString::fromUtf8(text);
  return r;
}

const ui::GlowCache::Glow& ask(ui::GlowCache& cache, const Request& r) {
  return cache.glow(r.text, fontOf(r.size, r.letterSpacing), r.blurRadius, r.devicePixelRatio);
}

int densestCoverage(const QImage& mask) {
  int densest = 0;
  for (int y = 0; y < mask.height(); ++y)
    for (int x = 0; x < mask.width(); ++x) densest = std::max(densest, int(mask.constScanLine(y)[x]));
  return densest;
}

// The glow as it was made before it was cut down: the line's whole box, as
// tall as the font's line, with room for the blur on every side, made at `ratio`.
ui::GlowCache::Glow wholeLineGlowAt(const Request& r, qreal ratio) {
  const QFont font = fontOf(r.size, r.letterSpacing);
  const QFontMetricsF metrics(font);
  const double sigma = ui::sigmaForBlurRadius(ui::GlowCache::quantisedBlurRadius(r.blurRadius));
  const int pad = ui::blurExtent(sigma) + 2;
  const QSize size(int(std::ceil(metrics.horizontalAdvance(r.text))) + 2 * pad,
                   int(std::ceil(metrics.ascent() + metrics.descent())) + 2 * pad);
  const QPointF baseline(pad, pad + metrics.ascent());
  return {ui::textGlowMask(r.text, font, size, baseline, sigma, ratio), -baseline};
}

// The same at the ratio the cache keeps it at.
ui::GlowCache::Glow wholeLineGlow(const Request& r) {
  return wholeLineGlowAt(r, ui::GlowCache::keptRatio(r.devicePixelRatio, r.blurRadius));
}

// A glow's coverage at a device pixel counted from its text's baseline origin; clear outside its mask.
int coverageAt(const ui::GlowCache::Glow& glow, QPoint fromBaseline) {
  const QPointF offset = glow.offset * glow.mask.devicePixelRatio();
  const QPoint at = fromBaseline - QPoint(int(std::lround(offset.x())), int(std::lround(offset.y())));
  return glow.mask.rect().contains(at) ? glow.mask.constScanLine(at.y())[at.x()] : 0;
}

}  // namespace

}  // namespace paint_glow_cache_test

Q_DECLARE_METATYPE(paint_glow_cache_test::Request)

namespace paint_glow_cache_test {

class GlowCacheTest : public QObject {
  Q_OBJECT

 private slots:
  void secondRequestBlursAgainOnlyWhenTheGlowDiffers_data();
  void secondRequestBlursAgainOnlyWhenTheGlowDiffers();
  void evictsTheLeastRecentlyUsedGlowToStayWithinBudget();
  void glowLargerThanTheWholeBudgetIsStillReturnedAndKeptUntilTheNext();
  void holdsOneBytePerDevicePixel();
  void bytesForTellsWhatAGlowWillHold_data();
  void bytesForTellsWhatAGlowWillHold();
  void narrowGlowAtRatioTwoIsMadeAtTwiceTheResolutionWithTheSameShape();
  void wideGlowKeptOnTheDesignGridDrawsAsTheGlowMadeAtRatioTwo_data();
  void wideGlowKeptOnTheDesignGridDrawsAsTheGlowMadeAtRatioTwo();
  void glowMadeInStepsIsTheGlowMadeAtOnce_data();
  void glowMadeInStepsIsTheGlowMadeAtOnce();
  void glowCutDownToItsInkDrawsTheWholeLinesPixels_data();
  void glowCutDownToItsInkDrawsTheWholeLinesPixels();
  void stepsStopOnceTheGlowIsHeld();
  void stepsGrowWithThePixelsTheGlowIsKeptAt();
};

void GlowCacheTest::secondRequestBlursAgainOnlyWhenTheGlowDiffers_data() {
  QTest::addColumn<Request>("second");
  QTest::addColumn<bool>("blursAgain");
  const Request first;
  auto with = [&](auto change) {
    Request r = first;
    change(r);
    return r;
  };
  QTest::newRow("same") << first << false;
  QTest::newRow("radius rounds alike") << with([](Request& r) { r.blurRadius = 11.8; }) << false;
  QTest::newRow("radius rounds apart") << with([](Request& r) { r.blurRadius = 12.6; }) << true;
  QTest::newRow("below the design's ratio") << with([](Request& r) { r.devicePixelRatio = 0.5625; }) << true;
  // A wide glow is kept on the design's grid above it: a 4K panel draws the same one.
  QTest::newRow("above the design's ratio") << with([](Request& r) { r.devicePixelRatio = 2; }) << false;
  QTest::newRow("other size") << with([](Request& r) { r.size = 151; }) << true;
  QTest::newRow("other spacing") << with([](Request& r) { r.letterSpacing = 4; }) << true;
  QTest::newRow("other text") << with([](Request& r) { r.text = QStringLiteral("TAVIRA"); }) << true;
}

void GlowCacheTest::secondRequestBlursAgainOnlyWhenTheGlowDiffers() {
  QFETCH(Request, second);
  QFETCH(bool, blursAgain);
  ui::GlowCache cache(kRoomyBudget);
  const ui::GlowCache::Glow& glow = ask(cache, Request{});
  QVERIFY(!glow.mask.isNull());
  QCOMPARE(cache.blursComputed(), 1);
  ask(cache, second);
  QCOMPARE(cache.blursComputed(), blursAgain ? 2 : 1);
  QCOMPARE(cache.size(), blursAgain ? 2 : 1);
}

void GlowCacheTest::evictsTheLeastRecentlyUsedGlowToStayWithinBudget() {
  // Three glows of nearly one size; the budget holds two and a half of the smallest.
  Request a, b, c;
  b.text = QStringLiteral("TAVIRA");
  c.text = QStringLiteral("TAVIRE");
  qsizetype oneGlow = 0;
  {
    ui::GlowCache probe(kRoomyBudget);
    ask(probe, a);
    oneGlow = probe.bytesUsed();
  }
  QVERIFY(oneGlow > 0);
  ui::GlowCache cache(oneGlow * 5 / 2);
  ask(cache, a);
  ask(cache, b);
  ask(cache, a);  // a is now the most recently used, b the least
  ask(cache, c);
  QCOMPARE(cache.blursComputed(), 3);
  QCOMPARE(cache.size(), 2);
  QVERIFY(cache.bytesUsed() <= oneGlow * 5 / 2);
  ask(cache, a);
  ask(cache, c);
  QCOMPARE(cache.blursComputed(), 3);
  ask(cache, b);
  QCOMPARE(cache.blursComputed(), 4);
}

void GlowCacheTest::glowLargerThanTheWholeBudgetIsStillReturnedAndKeptUntilTheNext() {
  ui::GlowCache cache(1024);
  Request big;
  const ui::GlowCache::Glow& glow = ask(cache, big);
  QVERIFY(glow.mask.sizeInBytes() > 1024);
  // The glow is whole: its densest pixel is well covered.
  const int densest = densestCoverage(glow.mask);
  QVERIFY2(densest > 128, qPrintable(QStringLiteral("densest coverage %1").arg(densest)));
  QCOMPARE(ask(cache, big).mask.cacheKey(), glow.mask.cacheKey());
  QCOMPARE(cache.blursComputed(), 1);
  // The next glow replaces it: the cache never holds more than the newest oversized glow.
  Request other = big;
  other.text = QStringLiteral("TAVIRA");
  ask(cache, other);
  QCOMPARE(cache.size(), 1);
  ask(cache, big);
  QCOMPARE(cache.blursComputed(), 3);
}

void GlowCacheTest::holdsOneBytePerDevicePixel() {
  ui::GlowCache cache(kRoomyBudget);
  Request wide;
  wide.text = QStringLiteral("TAVIRO TAVIRO");
  const QImage first = ask(cache, Request{}).mask;
  const QImage second = ask(cache, wide).mask;
  for (const QImage& mask : {first, second}) {
    QCOMPARE(mask.format(), QImage::Format_Alpha8);
    // Rows are padded to four bytes at most.
    QVERIFY(mask.bytesPerLine() < mask.width() + 4);
  }
  QCOMPARE(cache.bytesUsed(), first.sizeInBytes() + second.sizeInBytes());
}

// The carousel sizes the cache from these figures before any glow exists: never less than is held.
void GlowCacheTest::bytesForTellsWhatAGlowWillHold_data() {
  QTest::addColumn<Request>("request");
  QTest::newRow("no blur") << with(120, 0, 1, "TAVIRO");
  QTest::newRow("odd width, fractional radius") << with(151, 7.4, 1, "TAVIRO");
  QTest::newRow("ratio 2, kept on the design's grid") << with(137, 16, 2, "TAVIRO");
  QTest::newRow("ratio 2, narrow blur kept at 2") << with(137, 2, 2, "TAVIRO");
  QTest::newRow("ratio 1.5, Hangul") << with(100, 24, 1.5, "타비로");
  QTest::newRow("ratio 0.5625") << with(100, 24, 0.5625, "타비로");
}

void GlowCacheTest::bytesForTellsWhatAGlowWillHold() {
  QFETCH(Request, request);
  ui::GlowCache cache(kRoomyBudget);
  const qsizetype predicted =
      ui::GlowCache::bytesFor(request.text, fontOf(request.size, request.letterSpacing), request.blurRadius,
                              request.devicePixelRatio);
  const qsizetype held = ask(cache, request).mask.sizeInBytes();
  QVERIFY2(held > 0 && held <= predicted, qPrintable(QStringLiteral("%1 of %2").arg(held).arg(predicted)));
  QCOMPARE(predicted, wholeLineGlow(request).mask.sizeInBytes());
  QCOMPARE(cache.bytesUsed(), held);
}

// A glow too narrow for the design's grid is made at the ratio it is drawn at.
void GlowCacheTest::narrowGlowAtRatioTwoIsMadeAtTwiceTheResolutionWithTheSameShape() {
  ui::GlowCache cache(kRoomyBudget);
  Request narrow;
  narrow.blurRadius = 2;
  Request sharp = narrow;
  sharp.devicePixelRatio = 2;
  const ui::GlowCache::Glow one = ask(cache, narrow);
  const ui::GlowCache::Glow two = ask(cache, sharp);
  QCOMPARE(two.mask.devicePixelRatio(), 2.0);
  QVERIFY(std::abs(two.mask.width() - 2 * one.mask.width()) <= 8);
  QVERIFY(std::abs(two.mask.height() - 2 * one.mask.height()) <= 8);
  // Each 2 × 2 block averages to the 1× coverage: glyphs and blur were scaled
  // alike. Both are counted from the text's baseline origin, a little beyond
  // either mask, since each is cut down to its own ink.
  const QPoint from = QPoint(int(std::floor(one.offset.x())), int(std::floor(one.offset.y()))) - QPoint(4, 4);
  const QPoint to = from + QPoint(one.mask.width(), one.mask.height()) + QPoint(8, 8);
  int worst = 0;
  for (int y = from.y(); y < to.y(); ++y)
    for (int x = from.x(); x < to.x(); ++x) {
      const int average =
          (coverageAt(two, {2 * x, 2 * y}) + coverageAt(two, {2 * x + 1, 2 * y}) +
           coverageAt(two, {2 * x, 2 * y + 1}) + coverageAt(two, {2 * x + 1, 2 * y + 1}) + 2) /
          4;
      worst = std::max(worst, std::abs(average - coverageAt(one, {x, y})));
    }
  QVERIFY2(worst <= kNarrowShapeTolerance, qPrintable(QStringLiteral("off by %1").arg(worst)));
}

// A wide glow is kept on the design's grid and scaled up as it is drawn: on
// a 4K panel it must look like the glow blurred at ratio 2 itself, a quarter
// of the bytes notwithstanding.
void GlowCacheTest::wideGlowKeptOnTheDesignGridDrawsAsTheGlowMadeAtRatioTwo_data() {
  QTest::addColumn<Request>("request");
  QTest::newRow("the brand word's widest pulse") << with(150, 32, 2, "TAVIRO");
  QTest::newRow("the contact slide's word") << with(120, 12.2, 2, "TAVIRO");
  QTest::newRow("Hangul, the least blur kept on the grid") << with(100, 3, 2, "타비로");
  QTest::newRow("Hangul at ratio 1.5") << with(100, 16, 1.5, "타비로");
}

void GlowCacheTest::wideGlowKeptOnTheDesignGridDrawsAsTheGlowMadeAtRatioTwo() {
  QFETCH(Request, request);
  testing_support::FailurePictures pictures;
  ui::GlowCache cache(kRoomyBudget);
  const ui::GlowCache::Glow kept = ask(cache, request);
  QCOMPARE(kept.mask.devicePixelRatio(), 1.0);
  // The glow as it was made before: the whole line's glyphs drawn and blurred at the ratio drawn at.
  const ui::GlowCache::Glow sharp = wholeLineGlowAt(request, request.devicePixelRatio);
  auto draw = [&](const ui::GlowCache::Glow& glow) {
    QImage canvas(QSize(900, 400) * request.devicePixelRatio, QImage::Format_RGB32);
    canvas.setDevicePixelRatio(request.devicePixelRatio);
    canvas.fill(QColor(0x31, 0x1B, 0x92));
    QPainter p(&canvas);
    ui::MaskTinter().draw(p, QPointF(40, 260) + glow.offset, glow.mask, QColor(0x18, 0xFF, 0xFF));
    return canvas;
  };
  const QImage expected = pictures.keep(draw(sharp), "made at the ratio");
  const QImage actual = pictures.keep(draw(kept), "kept on the grid");
  const int worst = testing_support::largestChannelDifference(actual, expected);
  QVERIFY2(worst <= kKeptOnGridTolerance, qPrintable(QStringLiteral("off by %1").arg(worst)));
}

void GlowCacheTest::glowMadeInStepsIsTheGlowMadeAtOnce_data() {
  QTest::addColumn<Request>("request");
  QTest::addColumn<bool>("inOneStep");
  Request large;  // the brand word twice at 150 px: well over the one-step size
  large.text = QStringLiteral("TAVIRO TAVIRO");
  Request small;
  small.size = 40;
  Request unblurred = large;
  unblurred.blurRadius = 0.2;
  Request sharp = large;
  sharp.devicePixelRatio = 2;
  sharp.blurRadius = 2;
  QTest::newRow("large") << large << false;
  QTest::newRow("small") << small << true;
  QTest::newRow("large, radius rounds to nothing: its glyphs alone, in bands") << unblurred << false;
  QTest::newRow("large at ratio 2: glyphs in bands of rows, passes in bands") << sharp << false;
  Request between = sharp;
  between.devicePixelRatio = 1.5;
  QTest::newRow("large at ratio 1.5: bands start between logical pixels") << between << false;
}

// Same mask, byte for byte, and same offset: the passes one frame at a time
// must leave what the blur leaves when it runs whole.
void GlowCacheTest::glowMadeInStepsIsTheGlowMadeAtOnce() {
  QFETCH(Request, request);
  QFETCH(bool, inOneStep);
  ui::GlowCache whole(kRoomyBudget);
  const ui::GlowCache::Glow expected = ask(whole, request);
  ui::GlowCache stepped(kRoomyBudget);
  ui::GlowCache::Preparation preparation(stepped, request.text, fontOf(request.size, request.letterSpacing),
                                         request.blurRadius, request.devicePixelRatio);
  int steps = 0;
  while (preparation.step()) ++steps;
  QVERIFY(steps <= preparation.stepCount());
  QCOMPARE(steps == 1, inOneStep);
  QCOMPARE(stepped.blursComputed(), 1);
  const ui::GlowCache::Glow& made = ask(stepped, request);
  QCOMPARE(stepped.blursComputed(), 1);
  QCOMPARE(made.offset, expected.offset);
  QCOMPARE(made.mask.devicePixelRatio(), expected.mask.devicePixelRatio());
  QVERIFY(made.mask == expected.mask);
}

void GlowCacheTest::glowCutDownToItsInkDrawsTheWholeLinesPixels_data() {
  QTest::addColumn<Request>("request");
  QTest::addColumn<bool>("smoothlyScaled");
  QTest::newRow("capitals") << with(150, 12.2, 1, "TAVIRO") << false;
  QTest::newRow("capitals, no blur") << with(126, 0, 1, "TAVIRO") << false;
  QTest::newRow("Hangul, ratio 1.5, scaled up from the design's grid")
      << with(100, 24, 1.5, "타비로") << false;
  QTest::newRow("descenders, ratio 2, scaled up from the design's grid") << with(60, 9, 2, "gyp Qj") << false;
  QTest::newRow("descenders, narrow blur at ratio 2") << with(60, 2, 2, "gyp Qj") << false;
  QTest::newRow("Hangul line scaled into a sprite") << with(72, 16, 1, "믿을 수 있는 결제 파트너") << true;
}

// The mask keeps only where the blurred glyphs reach, with its offset moved
// by the rows and columns cut: drawn, it must leave every pixel the whole
// line's mask leaves, at whole and fractional places and scaled smoothly.
void GlowCacheTest::glowCutDownToItsInkDrawsTheWholeLinesPixels() {
  QFETCH(Request, request);
  QFETCH(bool, smoothlyScaled);
  testing_support::FailurePictures pictures;
  ui::GlowCache cache(kRoomyBudget);
  const ui::GlowCache::Glow cut = ask(cache, request);
  const ui::GlowCache::Glow whole = wholeLineGlow(request);
  QCOMPARE(cut.mask.devicePixelRatio(),
           ui::GlowCache::keptRatio(request.devicePixelRatio, request.blurRadius));
  QVERIFY2(
      cut.mask.sizeInBytes() < whole.mask.sizeInBytes(),
      qPrintable(QStringLiteral("%1 of %2 bytes").arg(cut.mask.sizeInBytes()).arg(whole.mask.sizeInBytes())));
  for (const QPointF baselineOrigin : {QPointF(40, 260), QPointF(33.4, 251.7)}) {
    auto draw = [&](const ui::GlowCache::Glow& glow) {
      QImage canvas(QSize(1400, 520) * request.devicePixelRatio,
                    smoothlyScaled ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
      canvas.setDevicePixelRatio(request.devicePixelRatio);
      canvas.fill(smoothlyScaled ? QColor(Qt::transparent) : QColor(0x31, 0x1B, 0x92));
      QPainter p(&canvas);
      if (smoothlyScaled) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.scale(0.83, 0.83);
      }
      p.setOpacity(0.6);
      ui::MaskTinter().draw(p, baselineOrigin + glow.offset, glow.mask, QColor(0x18, 0xFF, 0xFF));
      return canvas;
    };
    QCOMPARE(pictures.keep(draw(cut), "cut"), pictures.keep(draw(whole), "whole"));
  }
}

void GlowCacheTest::stepsStopOnceTheGlowIsHeld() {
  ui::GlowCache cache(kRoomyBudget);
  const Request request;
  ui::GlowCache::Preparation preparation(cache, request.text, fontOf(request.size, request.letterSpacing),
                                         request.blurRadius, request.devicePixelRatio);
  QVERIFY(preparation.step());
  // A frame that could not wait blurs it whole; the rest of the steps are then nothing.
  ask(cache, request);
  QVERIFY(!preparation.step());
  QCOMPARE(cache.blursComputed(), 1);
}

// A glow made at ratio 2 is four times the pixels: it must take more steps,
// not steps four times as dear, or a 4K panel drops the frames it is made
// in; a wide one, kept on the design's grid, takes the steps it takes there.
void GlowCacheTest::stepsGrowWithThePixelsTheGlowIsKeptAt() {
  auto stepsAt = [](qreal ratio, double radius) {
    ui::GlowCache cache(kRoomyBudget);
    ui::GlowCache::Preparation preparation(cache, QStringLiteral("TAVIRO TAVIRO"), fontOf(150, 8), radius,
                                           ratio);
    int steps = 0;
    while (preparation.step()) ++steps;
    return steps;
  };
  const int narrowAtOne = stepsAt(1, 2), narrowAtTwo = stepsAt(2, 2);
  QVERIFY2(narrowAtTwo > 2 * narrowAtOne,
           qPrintable(QStringLiteral("%1 steps at ratio 1, %2 at 2").arg(narrowAtOne).arg(narrowAtTwo)));
  QCOMPARE(stepsAt(2, 32), stepsAt(1, 32));
}

KIOSK_TEST_MAIN(GlowCacheTest)

}  // namespace paint_glow_cache_test

#include "glow_cache_test.moc"
