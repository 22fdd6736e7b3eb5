/*
 * Talks to the exit check server over real local sockets in a temporary folder. A test starts the
 * server, sends raw bytes from a client on the same thread and compares everything that came back
 * before the connection closed. The checker's event log shows whether a request got as far as a
 * code check or was turned away earlier. No code file is written, so the built-in code is the one
 * accepted.
 */
#include "exit_check/exit_check_server.h"
#include "exit_check/exit_check_protocol.h"
#include "support/recording_event_log.h"
#include "support/test_registry.h"

#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

#include <memory>
#include <vector>

namespace exit_check_exit_check_server_test {

namespace {

// Real sockets: each wait on the event loop is bounded by this.
constexpr int kSocketWaitMs = 5000;

// The order of the members matters: the checker's paths come from the folder and the server refers
// to the checker, so each must be built before its user and destroyed after it. The server is
// given the uid of the test process, which is also that of its clients.
struct Served {
  QTemporaryDir dir;
  testing_support::RecordingEventLog log;
  exit_check::ExitCodeChecker checker{dir.filePath("exit-code"), dir.filePath("kiosk.conf"), log};
  exit_check::ExitCheckServer server{checker, {::getuid()}};
  QString path = dir.filePath("check.socket");

  // What the server says to `bytes` before it closes the connection. Both
  // ends live on this thread, so the waits run its event loop.
  QByteArray exchange(const QByteArray& bytes) {
    QLocalSocket socket;
    socket.connectToServer(path);
    socket.write(bytes);
    QByteArray reply;
    // Each pass drains what has arrived before it looks at the state, so a reply sent just before
    // the close is collected.
    const bool closed = QTest::qWaitFor(
        [&] {
          if (socket.isOpen()) reply += socket.readAll();
          return socket.state() == QLocalSocket::UnconnectedState;
        },
        kSocketWaitMs);
    if (socket.isOpen()) reply += socket.readAll();
    // The prefix makes a timeout differ from every expected reply, including the empty one.
    return closed ? reply : "(still open) " + reply;
  }
};

}  // namespace

class ExitCheckServerTest : public QObject {
  Q_OBJECT

 private slots:
  void answersOneLineAndCloses_data();
  void answersOneLineAndCloses();
  void connectionsBeyondTheBoundAreClosedAtOnce();
};

void ExitCheckServerTest::answersOneLineAndCloses_data() {
  QTest::addColumn<QByteArray>("sent");
  QTest::addColumn<QByteArray>("reply");
  QTest::addColumn<int>("checked");  // lines in the checker's record
  QTest::newRow("the code") << QByteArray("CHECK 9513\n") << QByteArray("OK\n") << 1;
  QTest::newRow("a wrong code") << QByteArray("CHECK 1234\n") << QByteArray("WRONG 1 0\n") << 1;
  // The right code on the second line gets neither a reply nor an event.
  QTest::newRow("only the first line counts") << QByteArray("CHECK 1234\nCHECK 9513\n")
                                              << QByteArray("WRONG 1 0\n") << 1;
  QTest::newRow("not digits") << QByteArray("CHECK 12ab\n") << QByteArray("BAD\n") << 0;
  QTest::newRow("nine digits") << QByteArray("CHECK 123456789\n") << QByteArray("BAD\n") << 0;
  // No newline ever comes, so the server has to refuse on length alone instead of waiting for the
  // line to end.
  QTest::newRow("a line too long, unended") << QByteArray(200, '1') << QByteArray("BAD\n") << 0;
  QTest::newRow("a long line, ended") << QByteArray(40, '1') + '\n' << QByteArray("BAD\n") << 0;
}

void ExitCheckServerTest::answersOneLineAndCloses() {
  QFETCH(QByteArray, sent);
  QFETCH(QByteArray, reply);
  QFETCH(int, checked);
  Served served;
  QVERIFY(served.server.listen(served.path));
  QCOMPARE(served.exchange(sent), reply);
  QCOMPARE(served.log.events.size(), checked);
}

void ExitCheckServerTest::connectionsBeyondTheBoundAreClosedAtOnce() {
  Served served;
  QVERIFY(served.server.listen(served.path));
  std::vector<std::unique_ptr<QLocalSocket>> silent;
  // These clients send nothing, so each keeps its place for as long as its socket lives.
  for (int i = 0; i < exit_check::kMaxConnections; ++i) {
    silent.push_back(std::make_unique<QLocalSocket>());
    silent.back()->connectToServer(served.path);
  }
  // The server takes connections in the event loop, so the test waits until all the places are
  // filled before it tries one more.
  QTRY_COMPARE_WITH_TIMEOUT(served.server.connectionCount(), exit_check::kMaxConnections, kSocketWaitMs);
  // An empty result means closed without a word, not even BAD; the empty log below shows that the
  // code was not checked.
  QCOMPARE(served.exchange("CHECK 9513\n"), QByteArray());
  QVERIFY(served.log.events.isEmpty());
  // A place freed, the next caller is served.
  silent.pop_back();
  // The server learns of the disconnect through the event loop too, so connecting before the count
  // drops could still be refused.
  QTRY_COMPARE_WITH_TIMEOUT(served.server.connectionCount(), exit_check::kMaxConnections - 1, kSocketWaitMs);
  QCOMPARE(served.exchange("CHECK 9513\n"), QByteArray("OK\n"));
}

KIOSK_TEST_GUILESS_MAIN(ExitCheckServerTest)

}  // namespace exit_check_exit_check_server_test

#include "exit_check_server_test.moc"
