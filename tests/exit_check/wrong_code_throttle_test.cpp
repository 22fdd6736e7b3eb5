/*
 * Plays timed lists of code entries against an offscreen kiosk and checks when a wait begins, how
 * long it lasts and what the dialog shows meanwhile. Each attempt goes through dialogAt, which
 * moves virtual time and opens a dialog if none is open, and is then typed as key presses.
 * Acceptance is read from the dialog having closed, and the exit from the statuses recorded by the
 * kiosk. Attempts share one kiosk within a row, so the throttle's state carries over from dialog
 * to dialog.
 */
#include "exit_check/wrong_code_throttle.h"
#include "exit_lock/password_dialog.h"
#include "settings/exit_code_setting.h"
#include "support/dialog_keys.h"
#include "support/exit_flow_support.h"
#include "support/test_registry.h"

#include <QLabel>
#include <QtTest>

namespace exit_check_wrong_code_throttle_test {

using exit_check::WrongCodeThrottle;
using exit_lock::PasswordDialogState;
using testing_support::OffscreenKiosk;
using testing_support::openDialog;
using testing_support::pressKeys;

namespace {

constexpr char kRight[] = "9513";
constexpr char kWrong[] = "1111";
// The badge is double-tapped this long before an attempt when no dialog is
// open; the dialog then opens 80 ms before it.
constexpr double kOpenLeadMs = 300;

// One confirm in a row's list. Times count from the kiosk's start and must ascend; an accepted
// attempt must be the last, because the test returns after it.
struct Attempt {
  QString code;
  double atMs;
  bool accepted;
  QString waitShown;  // the remaining wait the line shows afterwards, or empty for none
};

// Returns the dialog open at atMs, or null if there is none. A dialog still open from the previous
// attempt is reused, so attempts 1 ms apart, such as 32 999 and 33 000, send no second double tap.
PasswordDialogState* dialogAt(OffscreenKiosk& kiosk, double atMs) {
  kiosk.advanceTo(atMs - kOpenLeadMs);
  if (!openDialog(kiosk)) testing_support::doubleTapBadge(kiosk, atMs - kOpenLeadMs);
  kiosk.advanceTo(atMs);
  return openDialog(kiosk);
}

// Gives an empty string both for a hidden line and for the plain error text, so a wrong code
// without a wait is expected as "" in the tables.
QString shownWait(PasswordDialogState* dialog) {
  if (!dialog->errorLabel()->isVisibleTo(dialog) ||
      dialog->errorLabel()->text() == PasswordDialogState::kErrorText)
    return {};
  return dialog->errorLabel()->text();
}

// An empty wait stays empty instead of becoming a sentence without a time, so it compares equal to
// what shownWait returns when no wait is shown.
QString waitLine(const QString& wait) {
  return wait.isEmpty() ? wait : PasswordDialogState::kWaitText.arg(wait);
}

}  // namespace

}  // namespace exit_check_wrong_code_throttle_test

// The macro specialises a global template, so it has to stand outside the namespace, which is
// closed before it and reopened after it.
Q_DECLARE_METATYPE(QList<exit_check_wrong_code_throttle_test::Attempt>)

namespace exit_check_wrong_code_throttle_test {

// The limit in force through the real carousel and dialog, in virtual time.
class WrongCodeThrottleTest : public QObject {
  Q_OBJECT

 private slots:
  void attempts_data();
  void attempts();
  void waitLineCountsDownAndShowsOnOpening();
};

void WrongCodeThrottleTest::attempts_data() {
  QTest::addColumn<int>("limit");
  QTest::addColumn<int>("wallClockJumpHours");  // applied right after the first attempt
  QTest::addColumn<QList<Attempt>>("attempts");

  // The wrong codes fall at 1000, 1500 and so on to 6500. A limit of 0 never starts a wait, so the
  // right code at 7500 is accepted.
  QList<Attempt> unlimited;
  for (int i = 0; i < 12; ++i) unlimited << Attempt{kWrong, 1000.0 + 500 * i, false, ""};
  unlimited << Attempt{kRight, 7500, true, ""};
  QTest::newRow("no limit: twelve wrong codes, then the right one") << 0 << 0 << unlimited;

  // The wait runs from the third wrong code, 3000, to 33 000. Remaining time is rounded up to
  // whole seconds: 1 ms before the end still reads 1 s, and at 33 000 itself the code is checked
  // again.
  QTest::newRow("limit 3: the third wrong code starts 30 s in which not even the right one is checked")
      << 3 << 0 << QList<Attempt>{{kWrong, 1000, false, ""},     {kWrong, 2000, false, ""},
                                  {kWrong, 3000, false, "30초"}, {kRight, 4000, false, "29초"},
                                  {kRight, 32999, false, "1초"}, {kRight, 33000, true, ""}};

  // Each wrong code falls exactly on the end of the previous wait: 1000 + 30 s = 31 000, + 1 min =
  // 91 000, + 2 min = 211 000. After 8 minutes doubling would give 16, but the cap makes it 15,
  // and it stays there.
  QTest::newRow("each wrong code after a wait doubles the next, up to 15 minutes")
      << 1 << 0 << QList<Attempt>{{kWrong, 1000, false, "30초"},    {kWrong, 31000, false, "1분"},
                                  {kWrong, 91000, false, "2분"},    {kWrong, 211000, false, "4분"},
                                  {kWrong, 451000, false, "8분"},   {kWrong, 931000, false, "15분"},
                                  {kWrong, 1831000, false, "15분"}, {kRight, 2730999, false, "1초"},
                                  {kRight, 2731000, true, ""}};

  // Counted, they would lengthen this wait or double the next beyond 1 minute.
  QTest::newRow("confirms during a wait count for nothing")
      << 2 << 0 << QList<Attempt>{{kWrong, 1000, false, ""},     {kWrong, 2000, false, "30초"},
                                  {kWrong, 3000, false, "29초"}, {kWrong, 5500, false, "27초"},
                                  {kWrong, 32000, false, "1분"}, {kRight, 92000, true, ""}};

  // The dialog of the first two attempts times out long before 20 000, so the third wrong code is
  // typed into a new one and still completes the limit of 3.
  QTest::newRow("the count outlives the dialog that saw it")
      << 3 << 0
      << QList<Attempt>{{kWrong, 1000, false, ""}, {kWrong, 2000, false, ""}, {kWrong, 20000, false, "30초"}};

  // The wait runs from 1000 to 31 000 in either direction of the jump, which leaves 11 s at 20
  // 000.
  for (int hours : {24, -24}) {
    QTest::addRow("a wall-clock jump of %d h neither ends nor stretches a wait", hours)
        << 1 << hours
        << QList<Attempt>{
               {kWrong, 1000, false, "30초"}, {kRight, 20000, false, "11초"}, {kRight, 31000, true, ""}};
  }
}

void WrongCodeThrottleTest::attempts() {
  QFETCH(int, limit);
  QFETCH(int, wallClockJumpHours);
  QFETCH(QList<Attempt>, attempts);
  OffscreenKiosk kiosk({.wrongCodeLimit = limit});
  for (qsizetype i = 0; i < attempts.size(); ++i) {
    const Attempt& attempt = attempts[i];
    const QString where = QStringLiteral("attempt %1 at %2 ms").arg(i + 1).arg(attempt.atMs);
    PasswordDialogState* dialog = dialogAt(kiosk, attempt.atMs);
    // QVERIFY2 returns from the function it stands in, so the null check is made here and not in
    // dialogAt, which returns a value.
    QVERIFY2(dialog, qPrintable(where));
    QVERIFY2(kiosk.processExit().statuses.isEmpty(), qPrintable(where));
    // A wrong code stays entered; clear it first.
    pressKeys(dialog, QString(settings::kMaxExitCodeDigits, '<') + attempt.code + "k");
    const bool accepted = !openDialog(kiosk);
    QVERIFY2(accepted == attempt.accepted, qPrintable(where));
    if (accepted) {
      // The process does not end with the dialog: its status 0 is looked for once the exit delay
      // has passed.
      kiosk.advanceTo(attempt.atMs + slideshow::SlideShowPageState::kExitDelayMs);
      QVERIFY2(kiosk.processExit().statuses == QList<int>{0}, qPrintable(where));
      return;
    }
    QVERIFY2(shownWait(dialog) == waitLine(attempt.waitShown),
             qPrintable(where + ": " + shownWait(dialog) + " instead of " + waitLine(attempt.waitShown)));
    // Moves the wall clock alone; the virtual time that advanceTo counts in stays where it is.
    if (i == 0 && wallClockJumpHours != 0) {
      auto& scheduler = kiosk.scheduler();
      scheduler.setWallClock(scheduler.currentLocalDateTime().addSecs(qint64(wallClockJumpHours) * 3600));
    }
  }
  // Reached by lists without an accepted code. Waiting out the exit delay makes sure that no exit
  // was merely pending.
  kiosk.advanceTo(attempts.last().atMs + slideshow::SlideShowPageState::kExitDelayMs);
  QVERIFY(kiosk.processExit().statuses.isEmpty());
}

void WrongCodeThrottleTest::waitLineCountsDownAndShowsOnOpening() {
  OffscreenKiosk kiosk({.wrongCodeLimit = 1});
  PasswordDialogState* first = dialogAt(kiosk, 1000);
  pressKeys(first, "12k");
  // The wait ends at 31 000. At 1999 there are 29 001 ms left, rounded up to 30 s; at 2000 exactly
  // 29 000, so 29 s.
  const QList<std::pair<double, QString>> firstDialog{{1999, "30초"}, {2000, "29초"}, {9000, "22초"}};
  for (const auto& [atMs, wait] : firstDialog) {
    kiosk.advanceTo(atMs);
    QCOMPARE(shownWait(first), waitLine(wait));
  }
  // The keypad and the countdown go on as ever during the wait.
  pressKeys(first, "34<");
  QCOMPARE(first->input(), QStringLiteral("123"));
  // The dialog opened at 920, so eight of its ten seconds have ticked away by 9000.
  QCOMPARE(first->countdownLabel()->text(), QStringLiteral("2초"));

  // Opened again during the wait, the line is there from the start.
  // A fresh dialog (the allocator may well hand it the first one's address).
  PasswordDialogState* second = dialogAt(kiosk, 25000);
  QVERIFY(second);
  QCOMPARE(second->input(), QString());
  // Opened at 24 920, the second dialog is 80 ms old and has not ticked yet. It stays open until
  // 34 920, past the end of the wait at 31 000.
  QCOMPARE(second->secondsLeft(), PasswordDialogState::kCountdownSeconds);
  QCOMPARE(shownWait(second), waitLine("6초"));
  kiosk.advanceTo(30999);
  QCOMPARE(shownWait(second), waitLine("1초"));
  kiosk.advanceTo(31000);
  QVERIFY(!second->errorLabel()->isVisibleTo(second));
  pressKeys(second, "x");
  QVERIFY(!openDialog(kiosk));
  QVERIFY(kiosk.processExit().statuses.isEmpty());
}

KIOSK_TEST_MAIN(WrongCodeThrottleTest)

}  // namespace exit_check_wrong_code_throttle_test

#include "wrong_code_throttle_test.moc"
