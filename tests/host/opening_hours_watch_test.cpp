/*
 * Runs host::OpeningHoursWatch through hours and days of virtual time and checks when the panel is
 * lit. The scheduler supplies both the running milliseconds and a Berlin wall clock, which a step
 * can set apart from them. timeline() compares the watch's own state, the panel's power and the
 * litChanged callback at each look. The two other tests cover the reported changes and status
 * texts, and hours that never close.
 */
#include "host/opening_hours_watch.h"
#include "support/test_registry.h"
#include "time/virtual_scheduler.h"

#include <QTimeZone>
#include <QtTest>

namespace host_opening_hours_watch_test {

namespace {

const QTimeZone& berlin() {
  static const QTimeZone zone("Europe/Berlin");
  return zone;
}

// The text needs its UTC offset, or Qt reads it in the machine's own zone. Converting to Berlin
// keeps the instant and brings in the summer time rules: 06:59+02:00 on 30 March is 04:59 UTC.
QDateTime inBerlin(const QString& text) {
  return QDateTime::fromString(text, Qt::ISODate).toTimeZone(berlin());
}

// Monday to Saturday 07:00-22:00, Sunday closed.
settings::OpeningHours shopHours() {
  settings::OpeningHours hours;
  // Minutes from midnight: 420 for opening and 1320 for closing.
  for (size_t day = 0; day < 6; ++day) hours.days[day] = {settings::DayHours::Kind::Span, 7 * 60, 22 * 60};
  hours.days[6] = {settings::DayHours::Kind::Closed};
  return hours;
}

struct RecordingPanel final : host::PanelPower {
  void setPanelOn(bool on) override {
    this->on = on;
    ++calls;
  }
  // Starts as true, so a row that begins closed passes its first look only if the watch has really
  // switched the panel off.
  bool on = true;
  int calls = 0;
};

// One line of a timeline: at a virtual instant (ms after the start), a touch,
// a clock set by hand, or a look at the panel.
struct Step {
  enum Kind { Touch, SetClock, ExpectLit, ExpectDark };
  double at;
  Kind kind;
  // Unlike a row's start, this gets no offset added, so it must carry its own.
  QString clock = {};  // SetClock: the new wall clock, Berlin time
};
using Timeline = QList<Step>;

}  // namespace

}  // namespace host_opening_hours_watch_test

Q_DECLARE_METATYPE(host_opening_hours_watch_test::Timeline)

namespace host_opening_hours_watch_test {

class OpeningHoursWatchTest : public QObject {
  Q_OBJECT

 private slots:
  void timeline_data();
  void timeline();
  void reportsEachChangeWithItsTime();
  void alwaysOpenTouchesNothing();
};

void OpeningHoursWatchTest::timeline_data() {
  QTest::addColumn<QString>("start");  // Berlin wall clock
  QTest::addColumn<Timeline>("timeline");
  constexpr double kWake = host::OpeningHoursWatch::kWakeMs;
  // How late a look may notice a change of hours. In the first row 22:00 is 30'000 ms after
  // 21:59:30, so the panel may still be lit then but must be dark kLate afterwards.
  constexpr double kLate = host::OpeningHoursWatch::kLookLateMs;
  // 2026-03-02 is a Monday.
  QTest::newRow("dark at closing, within the look's lateness")
      << "2026-03-02T21:59:30"
      << Timeline{{0, Step::ExpectLit}, {29'999, Step::ExpectLit}, {30'000 + kLate, Step::ExpectDark}};
  // From 06:58:10 to 07:00 is 110 seconds; lighting up even a millisecond early fails.
  QTest::newRow("lit at opening") << "2026-03-03T06:58:10"
                                  << Timeline{{0, Step::ExpectDark},
                                              {110'000 - 1, Step::ExpectDark},
                                              {110'000 + kLate, Step::ExpectLit}};
  // The end of the wake time is checked to the millisecond, with no kLate, unlike opening and
  // closing.
  QTest::newRow("a touch while closed lights the panel for the wake time")
      << "2026-03-02T23:00:00"
      << Timeline{{0, Step::ExpectDark},
                  {1000, Step::Touch},
                  {1000, Step::ExpectLit},
                  {1000 + kWake - 1, Step::ExpectLit},
                  {1000 + kWake, Step::ExpectDark}};
  // The touch at 40'000 starts the wake time anew, so the panel is still lit 5000 ms after the
  // first touch alone would have let it go dark.
  QTest::newRow("each further touch extends it") << "2026-03-02T23:00:00"
                                                 << Timeline{{1000, Step::Touch},
                                                             {40'000, Step::Touch},
                                                             {1000 + kWake + 5000, Step::ExpectLit},
                                                             {40'000 + kWake - 1, Step::ExpectLit},
                                                             {40'000 + kWake, Step::ExpectDark}};
  // The shop opens at 30'000. The last look comes long after the wake time from 10'000 has run
  // out, which must not darken an open shop.
  QTest::newRow("a woken panel stays lit when the shop opens")
      << "2026-03-03T06:59:30"
      << Timeline{
             {10'000, Step::Touch}, {30'000 + kLate, Step::ExpectLit}, {10'000 + kWake * 3, Step::ExpectLit}};
  // Closing is 120'000 ms after 21:58, and the panel goes dark then just as it would without the
  // touch.
  QTest::newRow("a touch while open changes nothing")
      << "2026-03-02T21:58:00" << Timeline{{1000, Step::Touch}, {120'000 + kLate, Step::ExpectDark}};
  // Nothing tells the watch of the new clock, so the panel is still lit at 5000; the next look, at
  // most 60'000 ms on, finds 22:30.
  QTest::newRow("a clock set forward past closing counts within the minute")
      << "2026-03-02T12:00:00"
      << Timeline{{5000, Step::SetClock, "2026-03-02T22:30:00+01:00"},
                  {5000, Step::ExpectLit},
                  {65'000 + kLate, Step::ExpectDark}};
  // From a closed Sunday back to Saturday noon, which lies within the hours.
  QTest::newRow("a clock set back into the hours counts within the minute")
      << "2026-03-08T12:00:00"
      << Timeline{{0, Step::ExpectDark},
                  {5000, Step::SetClock, "2026-03-07T12:00:00+01:00"},
                  {65'000 + kLate, Step::ExpectLit}};
  // The first opening at +02:00, as the Sunday before is closed.
  QTest::newRow("opening on the morning summer time started")
      << "2026-03-30T06:59:00+02:00" << Timeline{{0, Step::ExpectDark}, {60'000 + kLate, Step::ExpectLit}};
  constexpr double kSevenHours = 7 * 3600'000.0;
  // One minute to midnight and seven hours more lead to 07:00 on Monday. Reckoning with the summer
  // offset would open an hour early, which the look one millisecond before catches.
  QTest::newRow("opening on the Monday after summer time ended")
      << "2026-10-25T23:59:00+01:00"
      << Timeline{{0, Step::ExpectDark},
                  {kSevenHours + 60'000 - 1, Step::ExpectDark},
                  {kSevenHours + 60'000 + kLate, Step::ExpectLit}};
}

void OpeningHoursWatchTest::timeline() {
  QFETCH(QString, start);
  QFETCH(Timeline, timeline);
  // A start without '+' is taken as winter time, so a summer row has to write out its +02:00.
  ui::VirtualScheduler scheduler(inBerlin(start.contains('+') ? start : start + "+01:00"));
  RecordingPanel panel;
  // Also starts as true: for a row that begins closed, start() itself has to report dark before
  // the look at 0.
  bool mounted = true;
  host::OpeningHoursWatch watch(scheduler, shopHours(), panel,
                                {.litChanged = [&mounted](bool lit) { mounted = lit; }});
  watch.start();
  for (const Step& step : timeline) {
    scheduler.advanceTo(step.at);
    const QString when = scheduler.currentLocalDateTime().toString(Qt::ISODateWithMs);
    switch (step.kind) {
      case Step::Touch:
        watch.touched();
        break;
      case Step::SetClock:
        // Moves the wall clock only; the times of later steps still count from the start of the
        // row.
        scheduler.setWallClock(inBerlin(step.clock));
        break;
      case Step::ExpectLit:
      case Step::ExpectDark: {
        const bool lit = step.kind == Step::ExpectLit;
        // All three must agree, and the wall clock in the message tells which look failed.
        QVERIFY2(watch.isLit() == lit, qPrintable(when));
        QVERIFY2(panel.on == lit, qPrintable("panel power at " + when));
        QVERIFY2(mounted == lit, qPrintable("mounted at " + when));
        break;
      }
    }
  }
}

void OpeningHoursWatchTest::reportsEachChangeWithItsTime() {
  ui::VirtualScheduler scheduler(inBerlin("2026-03-07T21:59:00+01:00"));  // a Saturday
  RecordingPanel panel;
  QList<std::pair<bool, QDateTime>> changes;
  QStringList statuses;
  host::OpeningHoursWatch watch(scheduler, shopHours(), panel,
                                {.openChanged =
                                     [&changes](bool open, const QDateTime& until) {
                                       changes.append({open, until});
                                     },
                                 .closedStatus = [&statuses](const QString& status) { statuses << status; }});
  watch.start();
  // Closing comes at 60'000, so by 22:01 the minute's look has seen it and the touch below finds
  // the shop closed.
  scheduler.advance(120'000);
  watch.touched();
  // Has to outlast the wake time, or the last status would still speak of the touch.
  scheduler.advance(120'000);
  // The first entry comes from start(), the second from closing, and its end skips the closed
  // Sunday. The touch adds none, since it lights the panel without opening the shop.
  const QList<std::pair<bool, QDateTime>> expected{{true, inBerlin("2026-03-07T22:00:00+01:00")},
                                                   {false, inBerlin("2026-03-09T07:00:00+01:00")}};
  QCOMPARE(changes, expected);
  // Sought anywhere in the list, as the order of the statuses is not what counts here.
  QVERIFY2(statuses.contains("Closed until Mon 07:00"), qPrintable(statuses.join(" | ")));
  QVERIFY2(statuses.contains("Closed until Mon 07:00; lit by a touch"), qPrintable(statuses.join(" | ")));
  QCOMPARE(statuses.last(), QStringLiteral("Closed until Mon 07:00"));
  // While closed only the minute's look is registered.
  QCOMPARE(scheduler.registeredCount(), 1);
}

void OpeningHoursWatchTest::alwaysOpenTouchesNothing() {
  ui::VirtualScheduler scheduler;
  RecordingPanel panel;
  int changes = 0;
  // Hours left at their defaults count as open all the time.
  host::OpeningHoursWatch watch(scheduler, settings::OpeningHours{}, panel,
                                {.openChanged = [&changes](bool, const QDateTime&) { ++changes; }});
  watch.start();
  watch.touched();
  // A whole week, so that every weekday's opening and closing would have had its turn.
  scheduler.advance(7 * 24 * 3600'000.0);
  QCOMPARE(panel.calls, 0);
  QCOMPARE(changes, 0);
  // Not even the minute's look is registered when there is no closing to wait for.
  QCOMPARE(scheduler.registeredCount(), 0);
}

KIOSK_TEST_MAIN(OpeningHoursWatchTest)

}  // namespace host_opening_hours_watch_test

#include "opening_hours_watch_test.moc"
