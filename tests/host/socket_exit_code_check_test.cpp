/*
 * Tests the asking side of the exit code check over real local sockets, while its timeout runs on
 * a virtual scheduler. A test puts a checker, a misbehaving server or nothing at the socket's
 * path, sends a code through check() and runs the event loop until the outcome is in. Whatever
 * prevents a proper reply must come back as Failed, never as Accepted or Wrong. Since the timeout
 * moves only with advanceTo, a slow machine cannot set it off by accident.
 */
#include "host/socket_exit_code_check.h"
#include "exit_check/exit_check_server.h"
#include "settings/exit_code_setting.h"
#include "support/recording_event_log.h"
#include "support/test_registry.h"
#include "time/virtual_scheduler.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

#include <memory>

namespace host_socket_exit_code_check_test {

using exit_check::ExitCheckReply;
using Kind = ExitCheckReply::Kind;

namespace {

// Real sockets, so these wait on the event loop, each for at most this long.
constexpr int kSocketWaitMs = 5000;

// What stands at the socket's path.
enum class Peer { Checker, CheckerRefusingUs, Nobody, SilentServer, Babbler, HangsUp };

// The real checker for this process's user, with the built-in code, on a
// socket in a folder of its own; listening once `listening()` says so.
struct RealChecker {
  // Declaration order matters: the path and the checker are built from the folder, and the server
  // from the checker. Destruction runs the other way, so the server goes first and the folder
  // last.
  QTemporaryDir dir;
  QString path = dir.filePath("check.socket");
  testing_support::RecordingEventLog log;
  exit_check::ExitCodeChecker checker{dir.filePath("exit-code"), dir.filePath("kiosk.conf"), log};
  exit_check::ExitCheckServer server{checker, {::getuid()}};
  bool listening() { return server.listen(path); }
};

}  // namespace

class SocketExitCodeCheckTest : public QObject {
  Q_OBJECT

 private slots:
  void answersComeFromTheCheckerOrFailClosed_data();
  void answersComeFromTheCheckerOrFailClosed();
  void answerAfterTheContextIsGoneRunsNothing();
  void waitOfAnAnswerIsRemembered();
};

void SocketExitCodeCheckTest::answersComeFromTheCheckerOrFailClosed_data() {
  QTest::addColumn<int>("peer");
  QTest::addColumn<QString>("code");
  QTest::addColumn<int>("kind");
  QTest::addColumn<int>("wrongInRow");
  QTest::newRow("the code") << int(Peer::Checker) << "9513" << int(Kind::Accepted) << 0;
  QTest::newRow("a wrong code") << int(Peer::Checker) << "1234" << int(Kind::Wrong) << 1;
  // The checker is reached but cannot judge this code, so the result is Failed and the count of
  // wrong codes stays at 0.
  QTest::newRow("an uncheckable code: BAD") << int(Peer::Checker) << "12a" << int(Kind::Failed) << 0;
  QTest::newRow("the checker refuses our uid")
      << int(Peer::CheckerRefusingUs) << "9513" << int(Kind::Failed) << 0;
  QTest::newRow("nobody listens") << int(Peer::Nobody) << "9513" << int(Kind::Failed) << 0;
  QTest::newRow("no answer within the timeout")
      << int(Peer::SilentServer) << "9513" << int(Kind::Failed) << 0;
  QTest::newRow("an answer that is no reply") << int(Peer::Babbler) << "9513" << int(Kind::Failed) << 0;
  QTest::newRow("closed without a word") << int(Peer::HangsUp) << "9513" << int(Kind::Failed) << 0;
}

void SocketExitCodeCheckTest::answersComeFromTheCheckerOrFailClosed() {
  QFETCH(int, peer);
  QFETCH(QString, code);
  QFETCH(int, kind);
  QFETCH(int, wrongInRow);
  QTemporaryDir dir;
  const QString path = dir.filePath("check.socket");
  testing_support::RecordingEventLog log;
  exit_check::ExitCodeChecker checker(dir.filePath("exit-code"), dir.filePath("kiosk.conf"), log);
  std::unique_ptr<exit_check::ExitCheckServer> server;
  QLocalServer raw;
  bool rawConnected = false;
  if (Peer(peer) == Peer::Checker || Peer(peer) == Peer::CheckerRefusingUs) {
    // Allowing only our uid + 1 makes the real server refuse this process, without a second user
    // being needed.
    server = std::make_unique<exit_check::ExitCheckServer>(
        checker, QSet<uid_t>{Peer(peer) == Peer::Checker ? ::getuid() : ::getuid() + 1});
    QVERIFY(server->listen(path));
  } else if (Peer(peer) != Peer::Nobody) {
    QVERIFY(raw.listen(path));
    // The silent server takes the connection and does nothing more; the other two go on to write a
    // line that is no reply, or to close.
    connect(&raw, &QLocalServer::newConnection, this, [&] {
      QLocalSocket* socket = raw.nextPendingConnection();
      rawConnected = true;
      if (Peer(peer) == Peer::Babbler) socket->write("HELLO THERE\n");
      if (Peer(peer) == Peer::HangsUp) socket->disconnectFromServer();
    });
  }
  ui::VirtualScheduler scheduler;
  // Kept apart from the checker's log, so that the count below covers only what the asking side
  // records.
  testing_support::RecordingEventLog kioskLog;
  host::SocketExitCodeCheck check(path, scheduler, &kioskLog);
  QObject context;
  QList<ExitCheckReply> replies;
  check.check(code, 0, &context, [&](const ExitCheckReply& reply) { replies << reply; });
  if (Peer(peer) == Peer::SilentServer) {
    // Time moves only once the server has seen the connection, so this row tests a missing answer
    // and not a missing connection.
    QTRY_VERIFY_WITH_TIMEOUT(rawConnected, kSocketWaitMs);
    // Connected and silent: nothing is decided until the timeout.
    scheduler.advanceTo(host::SocketExitCodeCheck::kReplyTimeoutMs - 1);
    QCoreApplication::processEvents();
    QVERIFY(replies.isEmpty());
    scheduler.advanceTo(host::SocketExitCodeCheck::kReplyTimeoutMs);
  }
  // For every peer but the silent one the virtual clock has not moved yet, so a Failed here comes
  // from the socket itself and not from the timeout.
  QTRY_COMPARE_WITH_TIMEOUT(replies.size(), 1, kSocketWaitMs);
  QCOMPARE(int(replies.first().kind), kind);
  QCOMPARE(replies.first().wrongInRow, wrongInRow);
  // A failure is on record in the kiosk's log, why included; an answer is the checker's to record.
  QCOMPARE(kioskLog.events.size(), kind == int(Kind::Failed) ? 1 : 0);
  if (kind == int(Kind::Failed))
    QCOMPARE(kioskLog.events.first().kind, exit_check::ExitEventKind::CheckFailed);
  // Once answered, the timeout runs nothing a second time.
  scheduler.advanceTo(10 * host::SocketExitCodeCheck::kReplyTimeoutMs);
  QCoreApplication::processEvents();
  QCOMPARE(replies.size(), 1);
}

void SocketExitCodeCheckTest::answerAfterTheContextIsGoneRunsNothing() {
  RealChecker real;
  QVERIFY(real.listening());
  ui::VirtualScheduler scheduler;
  host::SocketExitCodeCheck check(real.path, scheduler);
  auto context = std::make_unique<QObject>();
  int answers = 0;
  check.check("9513", 0, context.get(), [&](const ExitCheckReply&) { ++answers; });
  // The context goes before this test runs the event loop again, so the answer finds it already
  // destroyed.
  context.reset();
  // The checker still hears the code and answers it.
  QTRY_COMPARE_WITH_TIMEOUT(real.log.events.size(), 1, kSocketWaitMs);
  // No connection left means the exchange is over. Without this wait, zero answers could merely
  // mean that the reply was still under way.
  QTRY_COMPARE_WITH_TIMEOUT(real.server.connectionCount(), 0, kSocketWaitMs);
  QCoreApplication::processEvents();
  QCOMPARE(answers, 0);
}

void SocketExitCodeCheckTest::waitOfAnAnswerIsRemembered() {
  RealChecker real;
  QVERIFY(real.listening());
  ui::VirtualScheduler scheduler;
  host::SocketExitCodeCheck check(real.path, scheduler);
  QObject context;
  QList<ExitCheckReply> replies;
  // Each wrong code waits for its reply before the next is sent, so the checker counts them one by
  // one and the last one reaches the limit that brings the first wait.
  for (int i = 0; i < exit_check::ExitCodeChecker::kFloorLimit; ++i) {
    // The 100 is the caller's time in ms, from which the wait in the reply is counted. The
    // scheduler stays at 0 throughout, so waitLeftMs(500) rests on these arguments alone.
    check.check("1111", 100, &context, [&](const ExitCheckReply& reply) { replies << reply; });
    QTRY_COMPARE_WITH_TIMEOUT(replies.size(), i + 1, kSocketWaitMs);
  }
  QCOMPARE(replies.last().kind, Kind::Wrong);
  QCOMPARE(replies.last().waitMs, exit_check::ExitCodeChecker::kFloorFirstWaitMs);
  // A dialog opened 400 ms later learns what is left.
  QCOMPARE(check.waitLeftMs(500), exit_check::ExitCodeChecker::kFloorFirstWaitMs - 400.0);
}

// Local sockets need an event loop but no GUI.
KIOSK_TEST_GUILESS_MAIN(SocketExitCodeCheckTest)

}  // namespace host_socket_exit_code_check_test

#include "socket_exit_code_check_test.moc"
