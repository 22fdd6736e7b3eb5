/*
 * Drives a RateLimitedEventLog that writes into a recording log, with a local variable as its
 * clock, so a whole minute passes without waiting. The storm test sends two kinds far past their
 * quota and follows what reaches the inner log, including the summary that stands in for dropped
 * lines. The data-driven test calls eventFields and eventMessageId directly, with no log in
 * between.
 */
#include "exit_check/rate_limited_event_log.h"
#include "support/recording_event_log.h"
#include "support/test_registry.h"

#include <QtTest>

namespace exit_check_rate_limited_event_log_test {

using exit_check::ExitEventKind;
using exit_check::RateLimitedEventLog;

class RateLimitedEventLogTest : public QObject {
  Q_OBJECT

 private slots:
  void stormKeepsAMinutesQuotaPerKindAndCountsTheRest();
  void journalFieldsOfEachKind_data();
  void journalFieldsOfEachKind();
};

// The expected sizes build on each other: 2 * quota lines from the storm, one wrong code, a
// summary followed by its line, and one last wrong code, which makes 2 * quota + 4.
void RateLimitedEventLogTest::stormKeepsAMinutesQuotaPerKindAndCountsTheRest() {
  testing_support::RecordingEventLog inner;
  double now = 0;
  // The lambda captures now by reference, so assigning to now is what moves the log's time.
  RateLimitedEventLog log(inner, [&now] { return now; });
  // An input storm: the dialog opened and cancelled every 50 ms for 30 s.
  for (; now < 30'000; now += 50) {
    log.record({.kind = ExitEventKind::DialogOpened});
    log.record({.kind = ExitEventKind::DialogCancelled});
  }
  // A wrong code in the middle of it is a kind of its own and gets through.
  log.record({.kind = ExitEventKind::WrongCode, .wrongInRow = 1});
  const int quota = RateLimitedEventLog::kLinesPerWindow;
  QCOMPARE(inner.events.size(), 2 * quota + 1);
  QCOMPARE(inner.kinds().count(ExitEventKind::DialogOpened), quota);
  QCOMPARE(inner.kinds().last(), ExitEventKind::WrongCode);
  // A minute after the storm began: the count of what was left out, then the line.
  now = RateLimitedEventLog::kWindowMs + 1;
  log.record({.kind = ExitEventKind::DialogOpened});
  QCOMPARE(inner.events.size(), 2 * quota + 3);
  // Indices 0 to 2 * quota - 1 hold the storm and 2 * quota the wrong code, so the summary comes
  // next.
  const exit_check::ExitEvent summary = inner.events[2 * quota + 1];
  QCOMPARE(summary.kind, ExitEventKind::LinesLeftOut);
  QCOMPARE(summary.leftOutKind, ExitEventKind::DialogOpened);
  // The loop ran for now = 0 to 29 950 in steps of 50, which is 600 openings; those beyond the
  // quota were dropped.
  QCOMPARE(summary.leftOut, 600 - quota);
  QVERIFY(exit_check::eventFields(summary).contains("TAVIRO_LEFT_OUT_EVENT=exit-dialog-opened"));
  QCOMPARE(inner.events.last().kind, ExitEventKind::DialogOpened);
  // A quiet kind leaves no summary behind.
  now += RateLimitedEventLog::kWindowMs;
  log.record({.kind = ExitEventKind::WrongCode, .wrongInRow = 1});
  QCOMPARE(inner.events.last().kind, ExitEventKind::WrongCode);
  // Just one line was added, so the cancellations dropped during the storm are not reported when
  // another kind is written.
  QCOMPARE(inner.events.size(), 2 * quota + 4);
}

// Kinds travel as int, which QFETCH handles without registration. The rows also show that a count
// or wait of 0 produces no field.
void RateLimitedEventLogTest::journalFieldsOfEachKind_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<int>("wrongInRow");
  QTest::addColumn<int>("waitMs");
  QTest::addColumn<QByteArrayList>("fields");
  QTest::newRow("opened") << int(ExitEventKind::DialogOpened) << 0 << 0
                          << QByteArrayList{"TAVIRO_EVENT=exit-dialog-opened"};
  QTest::newRow("wrong") << int(ExitEventKind::WrongCode) << 4 << 0
                         << QByteArrayList{"TAVIRO_EVENT=exit-wrong-code", "TAVIRO_WRONG_IN_ROW=4"};
  QTest::newRow("wrong, a wait begins")
      << int(ExitEventKind::WrongCode) << 10 << 1000
      << QByteArrayList{"TAVIRO_EVENT=exit-wrong-code", "TAVIRO_WRONG_IN_ROW=10", "TAVIRO_WAIT_MS=1000"};
  QTest::newRow("accepted") << int(ExitEventKind::CodeAccepted) << 0 << 0
                            << QByteArrayList{"TAVIRO_EVENT=exit-code-accepted"};
  QTest::newRow("cancelled") << int(ExitEventKind::DialogCancelled) << 0 << 0
                             << QByteArrayList{"TAVIRO_EVENT=exit-dialog-cancelled"};
  QTest::newRow("timed out") << int(ExitEventKind::DialogTimedOut) << 0 << 0
                             << QByteArrayList{"TAVIRO_EVENT=exit-dialog-timed-out"};
  QTest::newRow("caller waits") << int(ExitEventKind::CallerWaits) << 12 << 3500
                                << QByteArrayList{"TAVIRO_EVENT=exit-caller-waits", "TAVIRO_WRONG_IN_ROW=12",
                                                  "TAVIRO_WAIT_MS=3500"};
}

void RateLimitedEventLogTest::journalFieldsOfEachKind() {
  QFETCH(int, kind);
  QFETCH(int, wrongInRow);
  QFETCH(int, waitMs);
  QFETCH(QByteArrayList, fields);
  const exit_check::ExitEvent event{.kind = ExitEventKind(kind), .wrongInRow = wrongInRow, .waitMs = waitMs};
  QCOMPARE(exit_check::eventFields(event), fields);
  // The loop below takes the kinds to be numbered from 0 with LinesLeftOut last; a kind numbered
  // after it would not be compared.
  QCOMPARE(exit_check::eventMessageId(event.kind).size(), 32);
  // Every kind has an id of its own.
  for (int other = 0; other <= int(ExitEventKind::LinesLeftOut); ++other)
    if (other != kind)
      QVERIFY(exit_check::eventMessageId(ExitEventKind(other)) != exit_check::eventMessageId(event.kind));
}

KIOSK_TEST_APPLESS_MAIN(RateLimitedEventLogTest)

}  // namespace exit_check_rate_limited_event_log_test

#include "rate_limited_event_log_test.moc"
