/*
 * Asks a LocalExitCodeCheck directly, without a dialog, and passes the time of each question as a
 * plain number. One test runs through wrong, waiting and accepted replies and compares them with
 * the recorded events; the other passes a context that is already destroyed.
 */
#include "exit_lock/local_exit_code_check.h"
#include "settings/exit_code_setting.h"
#include "support/recording_event_log.h"
#include "support/test_registry.h"

#include <QtTest>

namespace exit_lock_local_exit_code_check_test {

using exit_check::ExitCheckReply;
using exit_check::ExitEventKind;
using Kind = ExitCheckReply::Kind;

class LocalExitCodeCheckTest : public QObject {
  Q_OBJECT

 private slots:
  void answersAtOnceAndRecordsLikeTheChecker();
  void goneContextHearsNothing();
};

void LocalExitCodeCheckTest::answersAtOnceAndRecordsLikeTheChecker() {
  exit_check::WrongCodeThrottle throttle(2);
  testing_support::RecordingEventLog log;
  exit_lock::LocalExitCodeCheck check(settings::kDefaultExitCodeHash, &throttle, &log);
  QObject context;
  QList<ExitCheckReply> replies;
  // Nothing runs an event loop between asking and comparing, so the replies are there only if the
  // callback runs inside check().
  const auto ask = [&](const char* code, double at) {
    check.check(QString::fromLatin1(code), at, &context,
                [&](const ExitCheckReply& reply) { replies << reply; });
  };
  ask("1357", 0);
  ask("2468", 10);
  ask("9513", 20);  // held back: the second wrong code began the deployer's wait
  // The wait counts from the second wrong code at 10, and a question exactly at its end is
  // answered again.
  ask("9513", 10 + exit_check::WrongCodeThrottle::kFirstWaitMs);
  QCOMPARE(replies.size(), 4);
  QCOMPARE(replies[0].kind, Kind::Wrong);
  QCOMPARE(replies[1].wrongInRow, 2);
  QCOMPARE(replies[1].waitMs, exit_check::WrongCodeThrottle::kFirstWaitMs);
  QCOMPARE(replies[2].kind, Kind::Wait);
  QCOMPARE(replies[3].kind, Kind::Accepted);
  QCOMPARE(log.kinds(), (QList<ExitEventKind>{ExitEventKind::WrongCode, ExitEventKind::WrongCode,
                                              ExitEventKind::CallerWaits, ExitEventKind::CodeAccepted}));
  // Neither wrong codes nor the right one may show up anywhere in the recorded events.
  for (const char* digits : {"1357", "2468", "9513"}) QVERIFY2(!log.everything().contains(digits), digits);
}

void LocalExitCodeCheckTest::goneContextHearsNothing() {
  exit_lock::LocalExitCodeCheck check(settings::kDefaultExitCodeHash, nullptr, nullptr);
  int answers = 0;
  auto context = std::make_unique<QObject>();
  // QPointer turns null when the object is destroyed, so check() is given a null context. The code
  // is the right one, so a missing answer is due to the context alone.
  QPointer<QObject> gone = context.get();
  context.reset();
  check.check("9513", 0, gone, [&](const ExitCheckReply&) { ++answers; });
  QCOMPARE(answers, 0);
}

KIOSK_TEST_APPLESS_MAIN(LocalExitCodeCheckTest)

}  // namespace exit_lock_local_exit_code_check_test

#include "local_exit_code_check_test.moc"
