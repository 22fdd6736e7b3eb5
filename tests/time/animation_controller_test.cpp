/*
 * Plays ui::AnimationController on a VirtualScheduler, whose time moves when a test advances it,
 * so a value can be compared at a chosen instant without waiting. A test builds the scheduler, an
 * owner object and a controller with its duration in milliseconds, then starts a run and moves the
 * clock. Listeners count statuses or ticks in local variables, which shows what happened between
 * two checks as well as at them.
 */
#include "time/animation_controller.h"
#include "support/test_registry.h"
#include "time/virtual_scheduler.h"

#include <QtTest>

#include <cmath>

namespace time_animation_controller_test {

using Status = ui::AnimationController::Status;

class AnimationControllerTest : public QObject {
  Q_OBJECT

 private slots:
  void forwardRunsFromZeroToOneThenCompletesOnce();
  void restartWhileRunningAbandonsTheOldRunWithoutCompleting();
  void repeatWrapsAndNeverCompletes();
  void disposeStopsTicksAndListeners();
  void forwardFromNextFrameCountsWholeFramesFromTheFrameAfterItsStart();
};

// The run starts at 100 ms and lasts 900, so it is half done at 550 and ends at 1000.
void AnimationControllerTest::forwardRunsFromZeroToOneThenCompletesOnce() {
  ui::VirtualScheduler scheduler;
  QObject owner;
  ui::AnimationController controller(scheduler, &owner, 900);
  QList<Status> statuses;
  controller.addStatusListener([&](Status s) { statuses << s; });
  QCOMPARE(controller.value(), 0.0);
  scheduler.advanceTo(100);
  controller.forwardFromZero();
  QCOMPARE(controller.value(), 0.0);
  scheduler.advanceTo(550);  // a frame instant, 450 ms in
  QCOMPARE(controller.value(), 0.5);
  scheduler.advanceTo(1000);
  QCOMPARE(controller.value(), 1.0);
  QCOMPARE(statuses, (QList<Status>{Status::Forward, Status::Completed}));
  // Two more seconds on the clock would bring out a second completion, which would raise the count
  // to 3.
  scheduler.advanceTo(3000);
  QCOMPARE(statuses.size(), 2);
}

void AnimationControllerTest::restartWhileRunningAbandonsTheOldRunWithoutCompleting() {
  ui::VirtualScheduler scheduler;
  QObject owner;
  ui::AnimationController controller(scheduler, &owner, 700);
  int completed = 0;
  double highest = 0.0;
  controller.addStatusListener([&](Status s) { completed += s == Status::Completed; });
  controller.addListener([&] { highest = std::max(highest, controller.value()); });
  // Restarted every 350 ms, a 700 ms run never gets past one half.
  for (int k = 0; k < 20; ++k) {
    // Each restart comes when the previous run stands at 350 / 700 = 0.5, and the value must be
    // back at 0 at once, before another frame.
    controller.forwardFromZero();
    QCOMPARE(controller.value(), 0.0);
    scheduler.advance(350);
  }
  QCOMPARE(completed, 0);
  QVERIFY(highest <= 0.5 + 1e-9);
  // The lower bound proves that the listener ran and the runs moved; a controller stuck at 0 would
  // pass the upper one.
  QVERIFY(highest > 0.45);
}

void AnimationControllerTest::repeatWrapsAndNeverCompletes() {
  ui::VirtualScheduler scheduler;
  QObject owner;
  ui::AnimationController controller(scheduler, &owner, 700);
  int completed = 0;
  controller.addStatusListener([&](Status s) { completed += s == Status::Completed; });
  controller.repeat();
  scheduler.advanceTo(350);
  QCOMPARE(controller.value(), 0.5);
  // 1050 ms is one whole period of 700 plus 350, so the wrapped value is 0.5 again.
  scheduler.advanceTo(700 + 350);
  QCOMPARE(controller.value(), 0.5);
  scheduler.advanceTo(10000);
  QCOMPARE(completed, 0);
  QVERIFY(controller.isAnimating());
}

void AnimationControllerTest::disposeStopsTicksAndListeners() {
  ui::VirtualScheduler scheduler;
  QObject owner;
  ui::AnimationController controller(scheduler, &owner, 500);
  int ticks = 0;
  controller.addListener([&] { ++ticks; });
  controller.repeat();
  scheduler.advanceTo(200);
  const int before = ticks;
  // Without a tick before the disposal, the equal counts afterwards would prove nothing.
  QVERIFY(before > 0);
  controller.dispose();
  scheduler.advanceTo(2000);
  QCOMPARE(ticks, before);
  QVERIFY(!controller.isAnimating());
}

// Two controllers with the same duration start at the same instant, so their values differ just by
// where they count from.
void AnimationControllerTest::forwardFromNextFrameCountsWholeFramesFromTheFrameAfterItsStart() {
  // Started 5 ms after a frame, between two: the frames then show whole frame
  // periods of progress, where a start from now shows that odd 5 ms in every frame.
  constexpr double kFrame = ui::VirtualScheduler::kFramePeriodMs;
  constexpr int kDurationMs = 700;
  ui::VirtualScheduler scheduler;
  QObject owner;
  ui::AnimationController fromNextFrame(scheduler, &owner, kDurationMs);
  ui::AnimationController fromNow(scheduler, &owner, kDurationMs);
  scheduler.advanceTo(10 * kFrame + 5);
  fromNextFrame.forwardFromNextFrame();
  fromNow.forwardFromZero();
  QCOMPARE(fromNextFrame.value(), 0.0);
  for (int frame = 11; frame <= 14; ++frame) {
    // At frame 11 the first still shows 0 while the second is already about 11.67 ms in; at frame
    // 12 the first shows one period, about 16.67 / 700 = 0.024.
    scheduler.advanceTo(frame * kFrame);
    // The virtual clock counts whole microseconds.
    QVERIFY(std::abs(fromNextFrame.value() - (frame - 11) * kFrame / kDurationMs) < 1e-5);
    QVERIFY(std::abs(fromNow.value() - ((frame - 10) * kFrame - 5) / kDurationMs) < 1e-5);
  }
  QCOMPARE(fromNextFrame.status(), Status::Forward);
}

KIOSK_TEST_GUILESS_MAIN(AnimationControllerTest)

}  // namespace time_animation_controller_test

#include "animation_controller_test.moc"
