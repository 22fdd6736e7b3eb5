/*
 * Drives the systemd notifier through a real datagram socket and real environment variables. One
 * test binds a socket at a temporary path, points NOTIFY_SOCKET at it and reads back, in order,
 * what the notifier sent. The other sets WATCHDOG_USEC and WATCHDOG_PID from a table and compares
 * the interval. Both change the process's own environment, so a scoped setter has to live as long
 * as the calls it is meant to affect.
 */
#include "host/systemd_service_notifier.h"
#include "support/test_registry.h"

#include <QtTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace host_service_notifier_test {

namespace {

// A datagram socket standing in for the service manager's notification socket.
class NotifySocket {
 public:
  explicit NotifySocket(const QString& path) : _fd(socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = QFile::encodeName(path);
    std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()));
    // A failed socket() leaves -1, which skips bind, so either failure shows up as isBound() being
    // false.
    _bound = _fd >= 0 && bind(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~NotifySocket() {
    if (_fd >= 0) close(_fd);
  }
  bool isBound() const { return _bound; }
  // Every datagram that has arrived so far; never waits.
  QList<QByteArray> received() {
    QList<QByteArray> messages;
    char buffer[4096];
    // Each recv takes one whole datagram, so message boundaries survive. With MSG_DONTWAIT an
    // empty queue gives -1, which ends the loop; a datagram of length 0 does not.
    for (ssize_t n; (n = recv(_fd, buffer, sizeof buffer, MSG_DONTWAIT)) >= 0;)
      messages << QByteArray(buffer, n);
    return messages;
  }

 private:
  int _fd;
  bool _bound = false;
};

// Sets or clears one environment variable for a test's lifetime.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const QByteArray& value) : _name(name) {
    // Null means "unset"; an empty value that is not null would set the variable to an empty
    // string.
    if (value.isNull())
      qunsetenv(name);
    else
      qputenv(name, value);
  }
  ~ScopedEnv() { qunsetenv(_name); }

 private:
  const char* _name;
};

}  // namespace

class ServiceNotifierTest : public QObject {
  Q_OBJECT

 private slots:
  void messagesReachTheNotificationSocket();
  void watchdogIntervalComesFromTheEnvironment_data();
  void watchdogIntervalComesFromTheEnvironment();
};

void ServiceNotifierTest::messagesReachTheNotificationSocket() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("notify"));
  NotifySocket socket(path);
  QVERIFY(socket.isBound());
  // Built before the variable is changed, so the test passes only if the notifier looks at the
  // environment when it is asked, not once at construction.
  host::SystemdServiceNotifier notifier;
  {
    ScopedEnv unset("NOTIFY_SOCKET", QByteArray());
    QVERIFY(!notifier.isListening());
    // The socket is read only at the end, so a datagram sent here would appear there as an extra
    // READY=1.
    notifier.notify("READY=1");
  }
  ScopedEnv env("NOTIFY_SOCKET", QFile::encodeName(path));
  QVERIFY(notifier.isListening());
  notifier.notify("READY=1");
  notifier.notify("STATUS=Showing slide 2 of 4");
  QCOMPARE(socket.received(), (QList<QByteArray>{"READY=1", "STATUS=Showing slide 2 of 4"}));
}

void ServiceNotifierTest::watchdogIntervalComesFromTheEnvironment_data() {
  QTest::addColumn<QByteArray>("usec");
  QTest::addColumn<QByteArray>("pid");
  QTest::addColumn<qint64>("expected");
  const QByteArray self = QByteArray::number(QCoreApplication::applicationPid());
  QTest::newRow("unset") << QByteArray() << QByteArray() << qint64(0);
  QTest::newRow("for any process") << QByteArray("2000000") << QByteArray() << qint64(2'000'000);
  QTest::newRow("for this process") << QByteArray("2000000") << self << qint64(2'000'000);
  // The service manager watches its main process; a child it did not start
  // directly must not answer for it.
  QTest::newRow("for another process") << QByteArray("2000000") << QByteArray("1") << qint64(0);
  QTest::newRow("malformed") << QByteArray("soon") << QByteArray() << qint64(0);
}

void ServiceNotifierTest::watchdogIntervalComesFromTheEnvironment() {
  QFETCH(QByteArray, usec);
  QFETCH(QByteArray, pid);
  QFETCH(qint64, expected);
  ScopedEnv interval("WATCHDOG_USEC", usec);
  ScopedEnv owner("WATCHDOG_PID", pid);
  QCOMPARE(qint64(host::SystemdServiceNotifier().watchdogInterval().count()), expected);
}

KIOSK_TEST_MAIN(ServiceNotifierTest)

}  // namespace host_service_notifier_test

#include "service_notifier_test.moc"
