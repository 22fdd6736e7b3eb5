/*
 * Runs a seeded storm of input against the kiosk in virtual time and checks that no invariant
 * breaks. InputStorm does the driving and keeps the figures; describe() turns them into one line,
 * which serves both as the log and as the value compared between two runs of the same seed.
 */
#include "support/input_storm.h"
#include "settings/exit_code_setting.h"
#include "support/test_registry.h"

#include <QtTest>

namespace app_input_storm_test {

using testing_support::InputStorm;
using testing_support::StormFigures;

namespace {

constexpr quint32 kSeed = 20261215;
constexpr qint64 kEvents = 100'000;
// A day of it takes minutes; the long storm benchmark runs days.
constexpr double kVirtualHours = 6;

QString describe(const StormFigures& f) {
  return QStringLiteral(
             "%1 events over %2 virtual h: %3 kiosks, %4 dialogs, %5 wrong codes, %6 exits, %7 page moves; "
             "at most %8 scheduler registrations, %9 live objects, %10 dialog routes")
      .arg(f.events)
      .arg(f.virtualMs / 3.6e6, 0, 'f', 2)
      .arg(f.kiosks)
      .arg(f.dialogsOpened)
      .arg(f.wrongConfirms)
      .arg(f.exits)
      .arg(f.pageMoves)
      .arg(f.maxRegistrations)
      .arg(f.maxLiveObjects)
      .arg(f.maxRoutes);
}

}  // namespace

class InputStormTest : public QObject {
  Q_OBJECT

 private slots:
  void kioskKeepsItsInvariantsThroughHoursOfStorm();
  void sameSeedSameStorm();
};

void InputStormTest::kioskKeepsItsInvariantsThroughHoursOfStorm() {
  InputStorm storm(kSeed);
  const bool ok = storm.run(kEvents, kVirtualHours * 3.6e6);
  const StormFigures& f = storm.figures();
  // Logged before the verdict, so a failing run shows its figures too.
  qInfo().noquote() << describe(f);
  QVERIFY2(ok, qPrintable(storm.violation()));
  // A storm that never opened the dialog or never typed the code proves little.
  QVERIFY(f.events >= kEvents);
  // The clock may fall a tenth short: 5.4 of the 6 hours are enough.
  QVERIFY(f.virtualMs >= 0.9 * kVirtualHours * 3.6e6);
  QVERIFY(f.dialogsOpened > 100);
  QVERIFY(f.wrongConfirms > 100);
  QVERIFY(f.exits >= 2);
  QVERIFY(f.pageMoves > 500);
}

void InputStormTest::sameSeedSameStorm() {
  // One kiosk at a time: each installs the process-wide scheduler.
  const auto runOnce = [](QString& figures) {
    // The storm is local to the lambda, so the first one is destroyed before the second is built.
    InputStorm storm(kSeed + 1);
    const bool ok = storm.run(3000, 1.8e6);
    figures = describe(storm.figures());
    // The violation is returned, not checked here, because a failing QCOMPARE would leave only the
    // lambda and not the test.
    return ok ? QString() : storm.violation();
  };
  QString first, second;
  QCOMPARE(runOnce(first), QString());
  QCOMPARE(runOnce(second), QString());
  QCOMPARE(second, first);
}

KIOSK_TEST_MAIN(InputStormTest)

}  // namespace app_input_storm_test

#include "input_storm_test.moc"
