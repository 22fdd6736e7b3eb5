/*
 * Checks which requests ui::GlowCache answers from memory and which glows it drops to keep to its
 * byte budget. The tests send requests through ask and read the cache's own count of computed
 * blurs: a count that stays put means a hit, one that rises means a miss. The number of entries
 * and the bytes used then show what was evicted.
 */
#include "ui/paint/glow_cache.h"
#include "support/test_support.h"
#include "ui/paint/text_style.h"

#include <QtTest>

namespace {

// Large enough that eviction plays no part in the tests that use it.
constexpr qsizetype kRoomyBudget = 48 * 1024 * 1024;
constexpr QRgb kCyan = 0xFF18FFFF;

QFont fontOf(double size, double letterSpacing = 8) {
  ui::TextStyle style;
  style.fontSize = size;
  style.bold = true;
  style.letterSpacing = letterSpacing;
  return style.font();
}

// The defaults are the baseline request; a test changes one field to see whether that field alone
// makes a different glow.
struct Request {
  QString text = QStringLiteral("TAVIRO");
  double size = 150;
  double letterSpacing = 8;
  double blurRadius = 12.2;
  QRgb color = kCyan;
};

const ui::GlowCache::Glow& ask(ui::GlowCache& cache, const Request& r) {
  return cache.glow(r.text, fontOf(r.size, r.letterSpacing), r.blurRadius, r.color);
}

}  // namespace

// Lets QTest store a Request in a table column.
Q_DECLARE_METATYPE(Request)

class GlowCacheTest : public QObject {
  Q_OBJECT

 private slots:
  void secondRequestBlursAgainOnlyWhenTheGlowDiffers_data();
  void secondRequestBlursAgainOnlyWhenTheGlowDiffers();
  void evictsTheLeastRecentlyUsedGlowToStayWithinBudget();
  void glowLargerThanTheWholeBudgetIsStillReturnedAndKeptUntilTheNext();
};

void GlowCacheTest::secondRequestBlursAgainOnlyWhenTheGlowDiffers_data() {
  QTest::addColumn<Request>("second");
  QTest::addColumn<bool>("blursAgain");
  const Request first;
  // Copies the baseline before changing it, so no row inherits a change from another.
  auto with = [&](auto change) {
    Request r = first;
    change(r);
    return r;
  };
  QTest::newRow("same") << first << false;
  // 11.8 and the baseline 12.2 both round to 12, while 12.6 below rounds to 13.
  QTest::newRow("radius rounds alike") << with([](Request& r) { r.blurRadius = 11.8; }) << false;
  // Same red, green and blue with alpha 0x40 instead of 0xFF: the glow is shared between
  // opacities.
  QTest::newRow("only the alpha differs") << with([](Request& r) { r.color = 0x4018FFFF; }) << false;
  QTest::newRow("radius rounds apart") << with([](Request& r) { r.blurRadius = 12.6; }) << true;
  QTest::newRow("other color") << with([](Request& r) { r.color = 0xFFFF0000; }) << true;
  QTest::newRow("other size") << with([](Request& r) { r.size = 151; }) << true;
  QTest::newRow("other spacing") << with([](Request& r) { r.letterSpacing = 4; }) << true;
  QTest::newRow("other text") << with([](Request& r) { r.text = QStringLiteral("TAVIRA"); }) << true;
}

void GlowCacheTest::secondRequestBlursAgainOnlyWhenTheGlowDiffers() {
  QFETCH(Request, second);
  QFETCH(bool, blursAgain);
  ui::GlowCache cache(kRoomyBudget);
  const ui::GlowCache::Glow& glow = ask(cache, Request{});
  QVERIFY(!glow.image.isNull());
  QCOMPARE(cache.blursComputed(), 1);
  ask(cache, second);
  QCOMPARE(cache.blursComputed(), blursAgain ? 2 : 1);
  QCOMPARE(cache.size(), blursAgain ? 2 : 1);
}

void GlowCacheTest::evictsTheLeastRecentlyUsedGlowToStayWithinBudget() {
  // Three glows of one size in three colours; the budget holds two and a half.
  Request a, b, c;
  b.color = 0xFFFF0000;
  c.color = 0xFF00FF00;
  qsizetype oneGlow = 0;
  {
    // A throwaway cache measures one glow, so the budget below follows the real image size on
    // whatever fonts are installed.
    ui::GlowCache probe(kRoomyBudget);
    ask(probe, a);
    oneGlow = probe.bytesUsed();
  }
  QVERIFY(oneGlow > 0);
  ui::GlowCache cache(oneGlow * 5 / 2);
  ask(cache, a);
  ask(cache, b);
  ask(cache, a);  // a is now the most recently used, b the least
  // Three glows would exceed the budget of two and a half, so one must go, and it has to be b.
  ask(cache, c);
  QCOMPARE(cache.blursComputed(), 3);
  QCOMPARE(cache.size(), 2);
  QVERIFY(cache.bytesUsed() <= oneGlow * 5 / 2);
  // Asking for the survivors first matters: asking for b would compute it again and push one of
  // them out.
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
  QVERIFY(glow.image.sizeInBytes() > 1024);
  // The glow is whole: its densest pixel is well covered, in the colour asked for.
  QRgb densest = 0;
  for (int y = 0; y < glow.image.height(); ++y)
    for (int x = 0; x < glow.image.width(); ++x)
      if (qAlpha(glow.image.pixel(x, y)) > qAlpha(densest)) densest = glow.image.pixel(x, y);
  QVERIFY2(qAlpha(densest) > 128, qPrintable(QStringLiteral("densest alpha %1").arg(qAlpha(densest))));
  // The pixel's channels are scaled by its alpha; dividing that out and setting alpha to 255 makes
  // it comparable with the opaque kCyan.
  QVERIFY2(testing_support::colorNear(qUnpremultiply(densest) | 0xFF000000, kCyan, 3),
           qPrintable(QString::number(qUnpremultiply(densest), 16)));
  // Equal cache keys mean that both calls returned the same image data.
  QCOMPARE(ask(cache, big).image.cacheKey(), glow.image.cacheKey());
  QCOMPARE(cache.blursComputed(), 1);
  // The next glow replaces it: the cache never holds more than the newest oversized glow.
  Request other = big;
  other.color = 0xFFFF0000;
  ask(cache, other);
  QCOMPARE(cache.size(), 1);
  ask(cache, big);
  // Three blurs: big, other, and big once more after other had displaced it.
  QCOMPARE(cache.blursComputed(), 3);
}

QTEST_MAIN(GlowCacheTest)
#include "glow_cache_test.moc"
