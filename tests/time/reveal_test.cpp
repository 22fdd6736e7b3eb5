/*
 * Checks ui::Reveal, which glides a scale and an offset between a hidden look and the plain one,
 * on a virtual clock. The first setRevealed call settles the look without motion, so the glide
 * tests call it once to fix the start and a second time to set off the glide. They then advance
 * the clock to a chosen part of the 300 ms and compare the drawn look with one interpolated by
 * hand.
 */
#include "time/reveal.h"
#include "support/test_registry.h"
#include "time/virtual_scheduler.h"

#include <QtTest>

namespace time_reveal_test {

using ui::Reveal;

namespace {
// The offset counts in sizes of the box itself, so -2 is two box widths to the left.
const Reveal::Look kHidden{0.8, QPointF(-2, 0)};
constexpr int kDurationMs = 300;

// Compares by absolute difference, since offsets are often 0, where a relative comparison has no
// scale to go by.
bool lookNear(Reveal::Look actual, Reveal::Look expected) {
  return qAbs(actual.scale - expected.scale) < 1e-9 && qAbs(actual.offset.x() - expected.offset.x()) < 1e-9 &&
         qAbs(actual.offset.y() - expected.offset.y()) < 1e-9;
}

// Takes the progress after easing: from kHidden to the plain look, 0.5 gives scale 0.9 and offset
// (-1, 0).
Reveal::Look between(Reveal::Look from, Reveal::Look to, double e) {
  return {from.scale + (to.scale - from.scale) * e, from.offset + (to.offset - from.offset) * e};
}
}  // namespace

class RevealTest : public QObject {
  Q_OBJECT

 private slots:
  void firstBuildTakesItsTargetAtOnce_data();
  void firstBuildTakesItsTargetAtOnce();
  void changeSwitchesOpacityAtOnceAndGlidesWithTheCurve();
  void interruptedGlideStartsFromTheDrawnValue();
  void unchangedTargetDoesNotRestart();
  void transformScalesAboutCentreThenMovesByOwnSize();
};

void RevealTest::firstBuildTakesItsTargetAtOnce_data() {
  QTest::addColumn<bool>("revealed");
  QTest::newRow("hidden") << false;
  QTest::newRow("revealed") << true;
}

void RevealTest::firstBuildTakesItsTargetAtOnce() {
  QFETCH(bool, revealed);
  ui::VirtualScheduler clock;
  QObject ticker;
  Reveal reveal(clock, &ticker, kHidden, kDurationMs, ui::curves::easeOut);
  reveal.setRevealed(revealed);
  QCOMPARE(reveal.revealed(), revealed);
  QVERIFY(!reveal.isAnimating());
  QVERIFY(lookNear(reveal.look(), revealed ? Reveal::Look{} : kHidden));
  // Time passes to show that no glide was merely waiting for a frame.
  clock.advanceTo(1000);
  QVERIFY(lookNear(reveal.look(), revealed ? Reveal::Look{} : kHidden));
}

void RevealTest::changeSwitchesOpacityAtOnceAndGlidesWithTheCurve() {
  ui::VirtualScheduler clock;
  QObject ticker;
  Reveal reveal(clock, &ticker, kHidden, kDurationMs, ui::curves::easeOut);
  int ticks = 0;
  reveal.addListener([&] { ++ticks; });
  reveal.setRevealed(false);
  reveal.setRevealed(true);
  QVERIFY(reveal.revealed());
  QVERIFY(lookNear(reveal.look(), kHidden));
  // 150 and 300 ms are frame instants.
  clock.advanceTo(150);
  QVERIFY(lookNear(reveal.look(), between(kHidden, {}, ui::curves::easeOut(0.5))));
  clock.advanceTo(300);
  QVERIFY(lookNear(reveal.look(), {}));
  QVERIFY(!reveal.isAnimating());
  // 300 ms hold 18 frame periods of 1000 / 60 ms, so a glide that moves on every frame notifies at
  // least 18 times.
  QVERIFY(ticks >= 18);
  // Hiding drops the opacity at once; the glide back runs unseen.
  reveal.setRevealed(false);
  QVERIFY(!reveal.revealed());
  QVERIFY(lookNear(reveal.look(), {}));
  clock.advanceTo(600);
  QVERIFY(lookNear(reveal.look(), kHidden));
}

void RevealTest::interruptedGlideStartsFromTheDrawnValue() {
  ui::VirtualScheduler clock;
  QObject ticker;
  Reveal reveal(clock, &ticker, kHidden, kDurationMs, ui::curves::linear);
  reveal.setRevealed(false);
  reveal.setRevealed(true);
  clock.advanceTo(100);
  const Reveal::Look midway = reveal.look();
  QVERIFY(lookNear(midway, between(kHidden, {}, 1.0 / 3.0)));
  // Turning back at 100 ms starts a new glide of the full 300 ms from scale 0.867, so it is half
  // done at 250 and ends at 400.
  reveal.setRevealed(false);
  QVERIFY(lookNear(reveal.look(), midway));
  clock.advanceTo(250);
  QVERIFY(lookNear(reveal.look(), between(midway, kHidden, 0.5)));
  clock.advanceTo(400);
  QVERIFY(lookNear(reveal.look(), kHidden));
}

void RevealTest::unchangedTargetDoesNotRestart() {
  ui::VirtualScheduler clock;
  QObject ticker;
  Reveal reveal(clock, &ticker, kHidden, kDurationMs, ui::curves::linear);
  reveal.setRevealed(false);
  reveal.setRevealed(true);
  clock.advanceTo(150);
  // Were this repeated call to restart the glide, the look at 300 ms would be at scale 0.95 and
  // still moving.
  reveal.setRevealed(true);
  clock.advanceTo(300);
  QVERIFY(lookNear(reveal.look(), {}));
  QVERIFY(!reveal.isAnimating());
}

void RevealTest::transformScalesAboutCentreThenMovesByOwnSize() {
  ui::VirtualScheduler clock;
  QObject ticker;
  Reveal reveal(clock, &ticker, {0.5, QPointF(1, -3)}, kDurationMs, ui::curves::linear);
  reveal.setRevealed(false);
  const QRectF box(100, 200, 60, 20);
  // The box shrinks to 30 × 10 about its centre (130, 210), then moves by its unscaled size: 1 ×
  // 60 right and 3 × 20 up, to (190, 150).
  const QRectF drawn = reveal.transform(box).mapRect(box);
  QCOMPARE(drawn.size(), QSizeF(30, 10));
  QCOMPARE(drawn.center(), box.center() + QPointF(60, -60));
  reveal.setRevealed(true);
  clock.advanceTo(300);
  QCOMPARE(reveal.transform(box).mapRect(box), box);
}

KIOSK_TEST_MAIN(RevealTest)

}  // namespace time_reveal_test

#include "reveal_test.moc"
