#include "settings/opening_hours.h"
#include "settings/kiosk_config.h"
#include "support/file_bytes.h"
#include "support/test_registry.h"

#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

namespace settings_opening_hours_test {

using settings::DayHours;
using settings::OpeningHours;

namespace {

const QTimeZone& berlin() {
  static const QTimeZone zone("Europe/Berlin");
  return zone;
}

QDateTime inBerlin(const QString& text) {
  return QDateTime(QDate::fromString(text.left(10), Qt::ISODate),
                   QTime::fromString(text.mid(11), text.size() > 16 ? "HH:mm:ss" : "HH:mm"), berlin());
}

// The [hours] section of a settings file, read the way the kiosk reads it.
OpeningHours hoursFrom(const QByteArray& section) {
  QTemporaryDir dir;
  const QString path = dir.filePath("kiosk.conf");
  testing_support::writeFile(path, "[hours]\n" + section);
  const settings::KioskConfigLoad load = settings::loadKioskConfig(path);
  if (!load.config) qFatal("%s", qPrintable(load.error));
  return load.config->hours;
}

const QByteArray kShop =
    "monday = 07:00-22:00\ntuesday = 07:00-22:00\nwednesday = 07:00-22:00\nthursday = 07:00-22:00\n"
    "friday = 07:00-22:00\nsaturday = 07:00-22:00\nsunday = closed\n";
const QByteArray kFridayNight =
    "monday = closed\ntuesday = closed\nwednesday = closed\nthursday = closed\nfriday = 18:00-02:00\n"
    "saturday = closed\nsunday = closed\n";
QByteArray everyDay(const QByteArray& value) {
  QByteArray section;
  for (const char* key : settings::kWeekdayKeys) section += QByteArray(key) + " = " + value + "\n";
  return section;
}

}  // namespace

class OpeningHoursTest : public QObject {
  Q_OBJECT

 private slots:
  void readsEachWeekday_data();
  void readsEachWeekday();
  void stateAt_data();
  void stateAt();
  void nightSpanFollowsTheWallClockAcrossDaylightSaving();
};

void OpeningHoursTest::readsEachWeekday_data() {
  QTest::addColumn<QByteArray>("value");
  QTest::addColumn<int>("kind");
  QTest::addColumn<int>("open");
  QTest::addColumn<int>("close");
  const int span = int(DayHours::Kind::Span);
  QTest::newRow("open") << QByteArray("open") << int(DayHours::Kind::AllDay) << 0 << 0;
  QTest::newRow("closed") << QByteArray("closed") << int(DayHours::Kind::Closed) << 0 << 0;
  QTest::newRow("a day's span") << QByteArray("07:00-22:00") << span << 7 * 60 << 22 * 60;
  QTest::newRow("until midnight") << QByteArray("09:30-24:00") << span << 9 * 60 + 30 << 24 * 60;
  QTest::newRow("past midnight") << QByteArray("18:00-02:00") << span << 18 * 60 << 2 * 60;
  QTest::newRow("from midnight") << QByteArray("00:00-06:15") << span << 0 << 6 * 60 + 15;
  QTest::newRow("quoted") << QByteArray("\"07:00-22:00\"") << span << 7 * 60 << 22 * 60;
}

void OpeningHoursTest::readsEachWeekday() {
  QFETCH(QByteArray, value);
  QFETCH(int, kind);
  QFETCH(int, open);
  QFETCH(int, close);
  const OpeningHours hours = hoursFrom("wednesday = " + value + "\n");
  const DayHours wednesday = hours.days[2];
  QCOMPARE(int(wednesday.kind), kind);
  if (wednesday.kind == DayHours::Kind::Span) {
    QCOMPARE(wednesday.openMinute, open);
    QCOMPARE(wednesday.closeMinute, close);
  }
  // Every other day keeps the default, open around the clock.
  for (const size_t day : {0, 1, 3, 4, 5, 6})
    QCOMPARE(int(hours.days[day].kind), int(DayHours::Kind::AllDay));
}

void OpeningHoursTest::stateAt_data() {
  QTest::addColumn<QByteArray>("section");
  QTest::addColumn<QString>("at");  // Berlin wall clock
  QTest::addColumn<bool>("open");
  QTest::addColumn<QString>("until");  // Berlin wall clock; empty: never
  // 2026-03-02 is a Monday.
  QTest::newRow("before opening") << kShop << "2026-03-02T06:59:59" << false << "2026-03-02T07:00";
  QTest::newRow("at opening") << kShop << "2026-03-02T07:00" << true << "2026-03-02T22:00";
  QTest::newRow("the last second") << kShop << "2026-03-02T21:59:59" << true << "2026-03-02T22:00";
  QTest::newRow("at closing") << kShop << "2026-03-02T22:00" << false << "2026-03-03T07:00";
  QTest::newRow("just past midnight") << kShop << "2026-03-03T00:01" << false << "2026-03-03T07:00";
  QTest::newRow("Saturday night skips the closed Sunday")
      << kShop << "2026-03-07T22:00" << false << "2026-03-09T07:00";
  QTest::newRow("closed Sunday") << kShop << "2026-03-08T12:00" << false << "2026-03-09T07:00";
  QTest::newRow("before a night span") << kFridayNight << "2026-03-06T17:59" << false << "2026-03-06T18:00";
  QTest::newRow("a night span before midnight")
      << kFridayNight << "2026-03-06T23:30" << true << "2026-03-07T02:00";
  QTest::newRow("a night span goes on into Saturday")
      << kFridayNight << "2026-03-07T01:59" << true << "2026-03-07T02:00";
  QTest::newRow("a night span ends on Saturday")
      << kFridayNight << "2026-03-07T02:00" << false << "2026-03-13T18:00";
  QTest::newRow("a night span from Sunday into the closed Monday")
      << everyDay("closed").replace("sunday = closed", "sunday = 20:00-03:00") << "2026-03-09T02:30" << true
      << "2026-03-09T03:00";
  QTest::newRow("spans that meet are one")
      << everyDay("12:00-24:00").replace("tuesday = 12:00-24:00", "tuesday = open") << "2026-03-02T23:00"
      << true << "2026-03-04T00:00";
  QTest::newRow("open all day beside a closed day")
      << everyDay("open").replace("sunday = open", "sunday = closed") << "2026-03-05T03:00" << true
      << "2026-03-08T00:00";
  // Summer time starts on 2026-03-29 at 02:00 and ends on 2026-10-25 at 03:00.
  QTest::newRow("opening on the morning summer time starts")
      << everyDay("07:00-22:00") << "2026-03-29T06:59" << false << "2026-03-29T07:00";
  QTest::newRow("opening the day after summer time starts")
      << everyDay("07:00-22:00") << "2026-03-29T22:00" << false << "2026-03-30T07:00";
  QTest::newRow("a span inside the changed night, after the change")
      << everyDay("01:00-05:00") << "2026-03-29T03:00" << true << "2026-03-29T05:00";
  QTest::newRow("on the night summer time ends")
      << everyDay("01:00-05:00") << "2026-10-25T04:30" << true << "2026-10-25T05:00";
  QTest::newRow("opening the morning after summer time ends")
      << everyDay("07:00-22:00") << "2026-10-25T06:00" << false << "2026-10-25T07:00";
  QTest::newRow("always open (no [hours])") << QByteArray() << "2026-03-08T03:00" << true << "";
  QTest::newRow("closed every day") << everyDay("closed") << "2026-03-08T03:00" << false << "";
}

void OpeningHoursTest::stateAt() {
  QFETCH(QByteArray, section);
  QFETCH(QString, at);
  QFETCH(bool, open);
  QFETCH(QString, until);
  const settings::OpeningState state = settings::openingStateAt(hoursFrom(section), inBerlin(at));
  QCOMPARE(state.open, open);
  if (until.isEmpty()) {
    QVERIFY2(!state.until.isValid(), qPrintable(state.until.toString(Qt::ISODate)));
  } else {
    QCOMPARE(state.until, inBerlin(until));
    // In the zone asked about, so that a status line shows the shop's time.
    QCOMPARE(state.until.timeZone(), berlin());
  }
}

void OpeningHoursTest::nightSpanFollowsTheWallClockAcrossDaylightSaving() {
  // 22:00-06:00 on the wall clock is 7 hours on the night the clocks go
  // forward and 9 on the night they go back: the spans are wall-clock times.
  const OpeningHours hours = hoursFrom(everyDay("22:00-06:00"));
  const auto openSeconds = [&hours](const QString& evening) {
    const QDateTime start = inBerlin(evening);
    const settings::OpeningState state = settings::openingStateAt(hours, start);
    if (!state.open) qFatal("closed at %s", qPrintable(evening));
    return start.secsTo(state.until);
  };
  QCOMPARE(openSeconds("2026-03-28T22:00"), 7 * 3600);
  QCOMPARE(openSeconds("2026-03-21T22:00"), 8 * 3600);
  QCOMPARE(openSeconds("2026-10-24T22:00"), 9 * 3600);
  QCOMPARE(settings::openingStateAt(hours, inBerlin("2026-03-29T05:59")).open, true);
  QCOMPARE(settings::openingStateAt(hours, inBerlin("2026-03-29T06:00")).open, false);
}

KIOSK_TEST_GUILESS_MAIN(OpeningHoursTest)

}  // namespace settings_opening_hours_test

#include "opening_hours_test.moc"
