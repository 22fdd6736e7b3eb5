/*
 * Checks the timer and frame rules of ui::Scheduler through two subclasses. LateDeliveryScheduler
 * hands the clock to the test, so a tick can arrive late and the next due time can be read.
 * VirtualScheduler plays timers and frames in order up to a given instant, which suits the tests
 * of ordering, cancellation and lost contexts. Callbacks write to local counters or lists, and
 * these are compared once the clock has moved.
 */
#include "time/scheduler.h"
#include "support/test_registry.h"
#include "time/virtual_scheduler.h"

#include <QtTest>

namespace time_scheduler_test {

namespace {

// A scheduler whose event source is the test itself, so a tick can be
// delivered late on purpose.
class LateDeliveryScheduler final : public ui::Scheduler {
 public:
  double now = 0;
  double nowMs() const override { return now; }
  QDateTime currentLocalDateTime() const override { return {}; }
  double framePeriodMs() const override { return 1000.0 / 60; }
  // Moves the clock before running the timers, so that a callback asking for the time sees the
  // late instant, not the one it was due at.
  void deliverAt(double ms) {
    now = ms;
    runDueTimers(ms);
  }
  using ui::Scheduler::nextTimerDueMs;

 protected:
  // Nothing to rearm here: the test calls deliverAt itself.
  void scheduleChanged() override {}
};

}  // namespace

class SchedulerTest : public QObject {
  Q_OBJECT

 private slots:
  void lateTickShiftsNoLaterTick();
  void tickMoreThanAPeriodLateSkipsMissedGridPoints();
  void callbackWhoseContextIsGoneNeverRuns();
  void timersRunInDueOrderAndBeforeTheFrameOfTheSameInstant();
  void postFrameCallbackRunsOnceAfterTheNextFrame();
  void cancelStopsPeriodicTimerFromInsideItsOwnCallback();
};

void SchedulerTest::lateTickShiftsNoLaterTick() {
  LateDeliveryScheduler scheduler;
  int ticks = 0;
  scheduler.startPeriodic(nullptr, 1000, [&] { ++ticks; });
  scheduler.deliverAt(1400);  // the first tick, 400 ms late
  QCOMPARE(ticks, 1);
  // Counted from the late tick, the next one would be due at 2400.
  QCOMPARE(scheduler.nextTimerDueMs(), 2000.0);
  scheduler.deliverAt(2000);
  QCOMPARE(ticks, 2);
  QCOMPARE(scheduler.nextTimerDueMs(), 3000.0);
}

void SchedulerTest::tickMoreThanAPeriodLateSkipsMissedGridPoints() {
  LateDeliveryScheduler scheduler;
  int ticks = 0;
  scheduler.startPeriodic(nullptr, 1000, [&] { ++ticks; });
  scheduler.deliverAt(3500);  // a stalled machine: ticks at 1000, 2000, 3000 all overdue
  // The three overdue ticks become one call, and the next falls on the first grid point after
  // 3500.
  QCOMPARE(ticks, 1);
  QCOMPARE(scheduler.nextTimerDueMs(), 4000.0);
}

void SchedulerTest::callbackWhoseContextIsGoneNeverRuns() {
  ui::VirtualScheduler scheduler;
  int delayed = 0, periodic = 0, frames = 0, postFrame = 0;
  auto* context = new QObject;
  const auto delay = scheduler.startDelay(context, 300, [&] { ++delayed; });
  const auto timer = scheduler.startPeriodic(context, 100, [&] { ++periodic; });
  scheduler.addFrameCallback(context, [&](double) { ++frames; });
  scheduler.addPostFrameCallback(context, [&] { ++postFrame; });
  scheduler.advanceTo(150);
  QCOMPARE(periodic, 1);
  QVERIFY(frames > 0);
  QCOMPARE(postFrame, 1);
  const int framesBefore = frames;
  // At 150 ms the delay has yet to fire and the periodic timer is next due at 200, so both are
  // still pending when their context goes.
  delete context;
  scheduler.advanceTo(1000);
  QCOMPARE(delayed, 0);
  QCOMPARE(periodic, 1);
  QCOMPARE(frames, framesBefore);
  QVERIFY(!delay.isActive());
  QVERIFY(!timer.isActive());
}

void SchedulerTest::timersRunInDueOrderAndBeforeTheFrameOfTheSameInstant() {
  ui::VirtualScheduler scheduler;
  QStringList order;
  // Started out of due order, so the result cannot simply follow the order of registration.
  scheduler.startDelay(nullptr, 50, [&] { order << QStringLiteral("delay50@%1").arg(scheduler.nowMs()); });
  scheduler.startDelay(nullptr, 20, [&] { order << QStringLiteral("delay20@%1").arg(scheduler.nowMs()); });
  scheduler.startPeriodic(nullptr, 25, [&] { order << QStringLiteral("tick@%1").arg(scheduler.nowMs()); });
  scheduler.advanceTo(1);  // runs the frame at 0
  scheduler.addFrameCallback(nullptr, [&](double t) {
    // 50 ms is the third frame after the one at 0, and a delay, a periodic tick and that frame all
    // meet there.
    if (t == 50.0) order << QStringLiteral("frame@50");
  });
  scheduler.advanceTo(60);
  QCOMPARE(order, (QStringList{"delay20@20", "tick@25", "delay50@50", "tick@50", "frame@50"}));
}

void SchedulerTest::postFrameCallbackRunsOnceAfterTheNextFrame() {
  ui::VirtualScheduler scheduler;
  QStringList order;
  scheduler.advanceTo(5);  // past the frame at 0
  scheduler.setFramePainter([&] { order << "paint"; });
  scheduler.addPostFrameCallback(
      nullptr, [&] { order << QStringLiteral("post@%1").arg(scheduler.nowMs(), 0, 'f', 2); });
  scheduler.advanceTo(40);
  // Frames fall at 16.67 and 33.33 ms, hence two paints; the callback follows the first and does
  // not return after the second.
  QCOMPARE(order, (QStringList{"paint", "post@16.67", "paint"}));
}

void SchedulerTest::cancelStopsPeriodicTimerFromInsideItsOwnCallback() {
  ui::VirtualScheduler scheduler;
  int ticks = 0;
  // Declared ahead of the start because the callback captures it by reference; it is assigned long
  // before the first tick at 10 ms.
  ui::TimerHandle timer;
  timer = scheduler.startPeriodic(nullptr, 10, [&] {
    if (++ticks == 3) timer.cancel();
  });
  scheduler.advanceTo(100);
  QCOMPARE(ticks, 3);
  QVERIFY(!timer.isActive());
}

KIOSK_TEST_GUILESS_MAIN(SchedulerTest)

}  // namespace time_scheduler_test

#include "scheduler_test.moc"
