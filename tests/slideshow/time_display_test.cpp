/*
 * Runs the clock badge on a virtual scheduler and checks its text, its place and size, its
 * double-tap detection and what it repaints. A harness mounts one badge in a small host widget and
 * counts the double taps reported through the description's callback. Taps go in as hand-made
 * mouse events with two times each: the instant on the virtual clock at which they are handled,
 * and the timestamp they carry. Most tests keep the two equal; one table pulls them apart to show
 * that the stamps decide. Instants must rise within a test, since all events and ticks share the
 * one scheduler.
 */
#include "slideshow/time_display.h"
#include "support/paint_spy.h"
#include "support/test_registry.h"
#include "time/virtual_scheduler.h"

#include <QtTest>

namespace slideshow_time_display_test {

using slideshow::TimeDisplay;
using slideshow::TimeDisplayState;

namespace {

// Times are in milliseconds; their difference is how long the press is held.
struct Tap {
  double pressMs;
  double releaseMs;
  int dx = 0;  // how far the finger moves before release
};

// What the window system's 32-bit millisecond stamps come back to after 49.7 days.
constexpr double kStampWrap = 4294967296.0;

// Members are destroyed in reverse order, so the badge goes first, while the host, the scheduler
// and the counter its callback writes to still exist.
struct BadgeHarness {
  ui::VirtualScheduler scheduler;
  QWidget host;
  int doubleTaps = 0;
  ui::MountedSurface badge;

  explicit BadgeHarness(bool enabled = true) {
    host.resize(400, 200);
    TimeDisplay description;
    description.onDoubleTap = [this] { ++doubleTaps; };
    description.enabled = enabled;
    badge = ui::MountedSurface(description, &host, {.scheduler = &scheduler});
    // The corner leaves 24 px free to the right and 18 px below in the 400 x 200 host.
    state()->anchorBottomRightAt(QPoint(376, 182));
    host.show();
  }
  TimeDisplayState* state() const { return static_cast<TimeDisplayState*>(badge.state()); }
  // Each event is handled when the virtual clock reaches its instant in
  // `delivered`, and carries its instant in `stamped` as its own timestamp.
  void tap(const Tap& stamped, const Tap& delivered) {
    const QPoint at(30, 15);
    send(QEvent::MouseButtonPress, at, stamped.pressMs, delivered.pressMs);
    // A tap without movement sends no move event at all. With {100, 200, 60} the move comes at 150
    // ms, to x = 90, and the release happens there too.
    if (stamped.dx) {
      send(QEvent::MouseMove, at + QPoint(stamped.dx, 0), (stamped.pressMs + stamped.releaseMs) / 2,
           (delivered.pressMs + delivered.releaseMs) / 2);
    }
    send(QEvent::MouseButtonRelease, at + QPoint(stamped.dx, 0), stamped.releaseMs, delivered.releaseMs);
  }
  void tap(const Tap& t) { tap(t, t); }

 private:
  void send(QEvent::Type type, QPoint at, double stampMs, double deliveredMs) {
    // The clock moves first, so whatever is scheduled up to this instant runs before the event
    // arrives.
    scheduler.advanceTo(deliveredMs);
    // Qt's convention: a move names no changed button but lists the held one, and a release no
    // longer lists the button it lets go.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, state()->mapToGlobal(at), button, held, Qt::NoModifier);
    event.setTimestamp(quint64(stampMs));
    QApplication::sendEvent(state(), &event);
  }
};

}  // namespace

}  // namespace slideshow_time_display_test

// The macro specialises a Qt template, so it has to stand at global scope, ahead of the data
// tables that use the type; hence the namespace is closed and reopened around it.
Q_DECLARE_METATYPE(QList<slideshow_time_display_test::Tap>)

namespace slideshow_time_display_test {

// Qt Test runs a slot once per row of its _data partner. Each row or test builds its own badge, so
// no tap or tick carries over.
class TimeDisplayTest : public QObject {
  Q_OBJECT

 private slots:
  void formatsTwentyFourHourTimeWithLeadingZeros_data();
  void formatsTwentyFourHourTimeWithLeadingZeros();
  void everyTickReadsTheClockAgain();
  void badgeSitsAtItsCornerAndTakesTheTextsSize();
  void doubleTap_data();
  void doubleTap();
  void tapsAreTimedByTheirOwnStampsNotTheirDelivery_data();
  void tapsAreTimedByTheirOwnStampsNotTheirDelivery();
  void disarmingBetweenTheTapsCancelsTheDoubleTap();
  void noTickAfterDispose();
  void tickRepaintsOnlyTheBadge();
};

void TimeDisplayTest::formatsTwentyFourHourTimeWithLeadingZeros_data() {
  QTest::addColumn<QTime>("time");
  QTest::addColumn<QString>("text");
  QTest::newRow("midnight") << QTime(0, 0, 0) << "00:00:00";
  QTest::newRow("a second before midnight") << QTime(23, 59, 59) << "23:59:59";
  QTest::newRow("single digits") << QTime(9, 5, 7) << "09:05:07";
  QTest::newRow("afternoon, 24-hour") << QTime(13, 40, 10) << "13:40:10";
}

void TimeDisplayTest::formatsTwentyFourHourTimeWithLeadingZeros() {
  QFETCH(QTime, time);
  QFETCH(QString, text);
  QCOMPARE(TimeDisplayState::formatTime(time), text);
}

void TimeDisplayTest::everyTickReadsTheClockAgain() {
  BadgeHarness harness;
  harness.scheduler.setWallClock(QDateTime(QDate(2026, 3, 1), QTime(23, 59, 58, 400)));
  // The text was taken at mounting, before the wall clock was set, and stays until the first tick
  // at 1000 ms.
  QCOMPARE(harness.state()->text(), QStringLiteral("12:00:00"));
  harness.scheduler.advanceTo(999);
  QCOMPARE(harness.state()->text(), QStringLiteral("12:00:00"));
  harness.scheduler.advanceTo(1000);
  // The wall clock runs along with the virtual one: 23:59:58.4 plus 1000 ms is 23:59:59.4, and the
  // fraction is dropped, not rounded.
  QCOMPARE(harness.state()->text(), QStringLiteral("23:59:59"));
  harness.scheduler.advanceTo(2000);
  QCOMPARE(harness.state()->text(), QStringLiteral("00:00:00"));
  // The local clock jumps back an hour between ticks; the next tick shows it.
  harness.scheduler.setWallClock(QDateTime(QDate(2026, 3, 1), QTime(23, 0, 0, 500)));
  QCOMPARE(harness.state()->text(), QStringLiteral("00:00:00"));
  harness.scheduler.advanceTo(3000);
  QCOMPARE(harness.state()->text(), QStringLiteral("23:00:01"));
}

void TimeDisplayTest::badgeSitsAtItsCornerAndTakesTheTextsSize() {
  BadgeHarness harness;
  TimeDisplayState* badge = harness.state();
  // QRect::bottomRight() is the last pixel inside, one short of the edge in both directions, so
  // (1, 1) is added to get the anchored corner.
  QCOMPARE(badge->geometry().bottomRight() + QPoint(1, 1), QPoint(376, 182));
  const QSizeF text = ui::naturalTextSize(badge->text(), TimeDisplayState::textStyle());
  // The padding counts on both sides, and the sum is rounded once, after adding.
  QCOMPARE(badge->width(), qRound(text.width() + 2 * TimeDisplayState::kPaddingX));
  QCOMPARE(badge->height(), qRound(text.height() + 2 * TimeDisplayState::kPaddingY));
}

void TimeDisplayTest::doubleTap_data() {
  QTest::addColumn<bool>("enabled");
  QTest::addColumn<QList<Tap>>("taps");
  QTest::addColumn<int>("calls");
  QTest::newRow("double tap") << true << QList<Tap>{{100, 160}, {300, 360}} << 1;
  // The gap runs from the first release to the second press: 460 - 160 = 300 ms still counts, 461
  // - 160 = 301 ms does not.
  QTest::newRow("second tap begins 300 ms after the first ended")
      << true << QList<Tap>{{100, 160}, {460, 520}} << 1;
  QTest::newRow("second tap begins too late") << true << QList<Tap>{{100, 160}, {461, 520}} << 0;
  QTest::newRow("disarmed") << false << QList<Tap>{{100, 160}, {300, 360}} << 0;
  QTest::newRow("single tap") << true << QList<Tap>{{100, 160}} << 0;
  QTest::newRow("long press, then tap") << true << QList<Tap>{{100, 800}, {900, 960}} << 0;
  QTest::newRow("tap, then long press") << true << QList<Tap>{{100, 160}, {300, 1000}} << 0;
  QTest::newRow("drag, then tap") << true << QList<Tap>{{100, 200, 60}, {300, 360}} << 0;
  QTest::newRow("tap, then drag") << true << QList<Tap>{{100, 160}, {300, 400, 60}} << 0;
  // The third press comes only 140 ms after the second release, yet adds no call: a completed pair
  // is used up.
  QTest::newRow("third tap starts afresh") << true << QList<Tap>{{100, 160}, {300, 360}, {500, 560}} << 1;
  QTest::newRow("two double taps") << true << QList<Tap>{{100, 160}, {300, 360}, {500, 560}, {700, 760}} << 2;
}

void TimeDisplayTest::doubleTap() {
  QFETCH(bool, enabled);
  QFETCH(QList<Tap>, taps);
  QFETCH(int, calls);
  BadgeHarness harness(enabled);
  for (const Tap& tap : taps) harness.tap(tap);
  QCOMPARE(harness.doubleTaps, calls);
}

void TimeDisplayTest::tapsAreTimedByTheirOwnStampsNotTheirDelivery_data() {
  // Limits come from the badge itself, so the rows keep their meaning if the timeouts change.
  constexpr double kGap = TimeDisplayState::kDoubleTapTimeoutMs;
  constexpr double kHold = TimeDisplayState::kLongPressMs;
  QTest::addColumn<QList<Tap>>("stamped");
  QTest::addColumn<QList<Tap>>("delivered");
  QTest::addColumn<int>("calls");
  // A busy event loop gets to the second tap long after it happened.
  QTest::newRow("quick second tap, handled late")
      << QList<Tap>{{100, 160}, {160 + kGap / 2, 220 + kGap / 2}}
      << QList<Tap>{{100, 160}, {160 + kGap + 100, 220 + kGap + 100}} << 1;
  // ...or catches up with a backlog and handles a slow one at once.
  QTest::newRow("slow second tap, handled at once")
      << QList<Tap>{{100, 160}, {160 + kGap + 100, 220 + kGap + 100}} << QList<Tap>{{100, 160}, {160, 160}}
      << 0;
  // Stamped as held for kHold + 100 ms, but press and release are both handled at 300, so a timer
  // on the virtual clock alone would miss the long press.
  QTest::newRow("long press, handled at once")
      << QList<Tap>{{100, 160}, {300, 300 + kHold + 100}} << QList<Tap>{{100, 160}, {300, 300}} << 0;
  QTest::newRow("quick press, its release handled late")
      << QList<Tap>{{100, 160}, {300, 360}} << QList<Tap>{{100, 160}, {300, 300 + kHold + 100}} << 1;
  // The stamps restart from zero between the taps: from kStampWrap - 40 to 20 is a gap of 60 ms
  // modulo the wrap, although the plain difference is hugely negative.
  QTest::newRow("quick taps across the wrap of the stamps")
      << QList<Tap>{{kStampWrap - 100, kStampWrap - 40}, {20, 80}} << QList<Tap>{{100, 160}, {220, 280}} << 1;
  // Here the gap across the wrap is 40 + kGap + 60, which is 100 ms too long.
  QTest::newRow("slow taps across the wrap of the stamps")
      << QList<Tap>{{kStampWrap - 100, kStampWrap - 40}, {kGap + 60, kGap + 120}}
      << QList<Tap>{{100, 160}, {kGap + 260, kGap + 320}} << 0;
}

void TimeDisplayTest::tapsAreTimedByTheirOwnStampsNotTheirDelivery() {
  QFETCH(QList<Tap>, stamped);
  QFETCH(QList<Tap>, delivered);
  QFETCH(int, calls);
  BadgeHarness harness;
  // The two lists are paired by index, so a row must give both the same length.
  for (qsizetype i = 0; i < stamped.size(); ++i) harness.tap(stamped[i], delivered[i]);
  QCOMPARE(harness.doubleTaps, calls);
}

void TimeDisplayTest::disarmingBetweenTheTapsCancelsTheDoubleTap() {
  BadgeHarness harness;
  harness.tap({100, 160});
  // A changed copy of the current description keeps the callback, so the same counter goes on
  // counting.
  TimeDisplay disarmed = harness.state()->description();
  disarmed.enabled = false;
  harness.state()->setDescription(disarmed);
  // Pressed 140 ms after the first release, this tap would complete the pair if the badge were
  // still enabled.
  harness.tap({300, 360});
  QCOMPARE(harness.doubleTaps, 0);
  // Armed again, the badge reads the latest description.
  TimeDisplay armed = harness.state()->description();
  armed.enabled = true;
  harness.state()->setDescription(armed);
  harness.tap({500, 560});
  harness.tap({700, 760});
  QCOMPARE(harness.doubleTaps, 1);
}

void TimeDisplayTest::noTickAfterDispose() {
  ui::VirtualScheduler scheduler;
  QWidget host;
  const TimeDisplay description;
  // Built by hand rather than through MountedSurface, so that the state outlives dispose() and its
  // text can still be read. Declared after the host, it is destroyed before it, which keeps the
  // parent from deleting it a second time.
  std::unique_ptr<ui::SurfaceState> state = description.createState();
  auto* badge = static_cast<TimeDisplayState*>(state.get());
  badge->setParent(&host);
  badge->setServices({.scheduler = &scheduler});
  badge->initState();
  scheduler.advanceTo(2000);
  // Shows that ticking had begun; without this, the unchanged text after dispose() would prove
  // nothing.
  QCOMPARE(badge->text(), QStringLiteral("12:00:02"));
  badge->dispose();
  scheduler.advanceTo(6000);
  QCOMPARE(badge->text(), QStringLiteral("12:00:02"));
}

void TimeDisplayTest::tickRepaintsOnlyTheBadge() {
  BadgeHarness harness;
  harness.scheduler.advanceTo(500);
  // Flushes the paints caused by showing the host, so that the spy sees only what the tick causes.
  QCoreApplication::processEvents();
  const testing_support::PaintSpy spy{&harness.host, harness.state()};
  harness.scheduler.advanceTo(1500);  // one tick
  // Widget updates are queued as events, so they must be delivered before the region is read.
  QCoreApplication::processEvents();
  const QRegion& repainted = spy.region();
  // Without any repaint the check below would say nothing about where the tick paints.
  QVERIFY(!repainted.isEmpty());
  QVERIFY2(harness.state()->geometry().contains(repainted.boundingRect()),
           qPrintable(QStringLiteral("repainted %1 x %2 of the %3 x %4 host")
                          .arg(repainted.boundingRect().width())
                          .arg(repainted.boundingRect().height())
                          .arg(harness.host.width())
                          .arg(harness.host.height())));
}

KIOSK_TEST_MAIN(TimeDisplayTest)

}  // namespace slideshow_time_display_test

#include "time_display_test.moc"
