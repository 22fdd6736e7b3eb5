#include "time/qt_scheduler.h"
#include "support/test_registry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

#include <cmath>

#include <vector>

namespace time_qt_scheduler_test {

// The product's scheduler on real Qt timers. Unlike every other unit test this
// one waits on the wall clock, because real timers are what it is about; it
// checks order and counts with generous deadlines, never how fast anything ran.

namespace {

constexpr int kDeadlineMs = 10000;

}  // namespace

class QtSchedulerTest : public QObject {
  Q_OBJECT

 private slots:
  void periodicTicksFallOnTheGridCountedFromTheStart();
  void lateTickShiftsNoLaterTick();
  void callbackWhoseContextIsGoneNeverRuns();
  void delayFiresOnce();
  void framesAreStampedWithTheBeatTheyFallOn();
  void timersFireWhileEveryFrameOverrunsItsPeriod();
};

void QtSchedulerTest::periodicTicksFallOnTheGridCountedFromTheStart() {
  // Ticks fall due at 200, 400, ... 1000 ms; a delay due at 1100 ms comes
  // after the fifth and before the sixth.
  constexpr int kPeriodMs = 200;
  constexpr int kTicksBeforeMarker = 5;
  ui::QtScheduler scheduler;
  std::vector<double> ticks;
  bool markerRan = false;
  std::size_t ticksBeforeMarker = 0;
  const double startedBefore = scheduler.nowMs();
  auto periodic = scheduler.startPeriodic(nullptr, kPeriodMs, [&] { ticks.push_back(scheduler.nowMs()); });
  scheduler.startDelay(nullptr, kTicksBeforeMarker * kPeriodMs + kPeriodMs / 2, [&] {
    markerRan = true;
    ticksBeforeMarker = ticks.size();
  });
  QTRY_VERIFY_WITH_TIMEOUT(ticks.size() > kTicksBeforeMarker, kDeadlineMs);
  periodic.cancel();
  QVERIFY(markerRan);
  QCOMPARE(ticksBeforeMarker, std::size_t(kTicksBeforeMarker));
  // No tick ever runs before its grid point.
  for (std::size_t k = 0; k < ticks.size(); ++k)
    QVERIFY2(ticks[k] >= startedBefore + double(k + 1) * kPeriodMs,
             qPrintable(QStringLiteral("tick %1 at %2 ms").arg(k + 1).arg(ticks[k] - startedBefore)));
}

void QtSchedulerTest::lateTickShiftsNoLaterTick() {
  // Tick 1 falls due at 300 ms and, run late, ends at about 540 ms. On the grid
  // tick 2 falls due at 600 ms, before a delay due at 720 ms; counted from the
  // late tick instead it would come at 840 ms, after it.
  constexpr int kPeriodMs = 300;
  constexpr int kLateByMs = 240;
  constexpr int kMarkerMs = 720;
  ui::QtScheduler scheduler;
  QStringList events;
  auto periodic = scheduler.startPeriodic(nullptr, kPeriodMs, [&] {
    events << QStringLiteral("tick");
    if (events.size() == 1) QTest::qSleep(kLateByMs);  // a stalled event loop
  });
  scheduler.startDelay(nullptr, kMarkerMs, [&] { events << QStringLiteral("marker"); });
  QTRY_VERIFY_WITH_TIMEOUT(events.contains(QStringLiteral("marker")), kDeadlineMs);
  periodic.cancel();
  QCOMPARE(events.mid(0, 3), (QStringList{"tick", "tick", "marker"}));
}

void QtSchedulerTest::callbackWhoseContextIsGoneNeverRuns() {
  ui::QtScheduler scheduler;
  int orphanRuns = 0;
  bool witnessRan = false;
  auto* context = new QObject;
  scheduler.startDelay(context, 20, [&] { ++orphanRuns; });
  scheduler.startPeriodic(context, 20, [&] { ++orphanRuns; });
  delete context;
  scheduler.startDelay(nullptr, 200, [&] { witnessRan = true; });
  QTRY_VERIFY_WITH_TIMEOUT(witnessRan, kDeadlineMs);
  QCOMPARE(orphanRuns, 0);
  QCOMPARE(scheduler.registeredCount(), 0);
}

void QtSchedulerTest::delayFiresOnce() {
  ui::QtScheduler scheduler;
  int delayRuns = 0;
  int witnessTicks = 0;
  auto delay = scheduler.startDelay(nullptr, 30, [&] { ++delayRuns; });
  auto witness = scheduler.startPeriodic(nullptr, 30, [&] { ++witnessTicks; });
  // Several periods after the delay fell due, it has still run exactly once.
  QTRY_VERIFY_WITH_TIMEOUT(witnessTicks >= 5, kDeadlineMs);
  witness.cancel();
  QCOMPARE(delayRuns, 1);
  QVERIFY(!delay.isActive());
}

void QtSchedulerTest::framesAreStampedWithTheBeatTheyFallOn() {
  // Qt's timer fires a millisecond or two either side of a beat; the frame's
  // time must be the beat itself, and never go back.
  ui::QtScheduler scheduler;
  const double periodMs = 1000.0 / QGuiApplication::primaryScreen()->refreshRate();
  std::vector<double> frames;
  auto ticker =
      scheduler.addFrameCallback(nullptr, [&](double frameTimeMs) { frames.push_back(frameTimeMs); });
  QTRY_VERIFY_WITH_TIMEOUT(frames.size() >= 20, kDeadlineMs);
  ticker.cancel();
  for (std::size_t k = 0; k < frames.size(); ++k) {
    const double beats = frames[k] / periodMs;
    QVERIFY2(
        std::abs(beats - std::round(beats)) < 1e-9,
        qPrintable(
            QStringLiteral("frame %1 at %2 ms, off the %3 ms beat").arg(k).arg(frames[k]).arg(periodMs)));
    if (k > 0) QVERIFY(frames[k] >= frames[k - 1]);
  }
}

void QtSchedulerTest::timersFireWhileEveryFrameOverrunsItsPeriod() {
  // A machine too slow for its panel: every frame takes longer than the
  // display's period, so the frame clock is always due. Delays and periodic
  // timers (the service manager's watchdog ping is one) must still run, or a
  // kiosk that merely draws slowly is taken for a hung one and killed.
  ui::QtScheduler scheduler;
  const int overrunMs = int(std::ceil(2000.0 / QGuiApplication::primaryScreen()->refreshRate()));
  int frames = 0;
  auto slowFrames = scheduler.addFrameCallback(nullptr, [&](double) {
    ++frames;
    QTest::qSleep(overrunMs);
  });
  bool delayRan = false;
  int ticks = 0;
  scheduler.startDelay(nullptr, 150, [&] { delayRan = true; });
  auto periodic = scheduler.startPeriodic(nullptr, 100, [&] { ++ticks; });
  // Two seconds of frames: long past the delay and many periods.
  QTRY_VERIFY_WITH_TIMEOUT(frames * overrunMs >= 2000, kDeadlineMs);
  slowFrames.cancel();
  periodic.cancel();
  QVERIFY(delayRan);
  QVERIFY2(ticks >= 5, qPrintable(QStringLiteral("%1 ticks in %2 frames").arg(ticks).arg(frames)));
}

KIOSK_TEST_MAIN(QtSchedulerTest)

}  // namespace time_qt_scheduler_test

#include "qt_scheduler_test.moc"
