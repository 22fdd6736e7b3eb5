#include "host/process_command_runner.h"
#include "support/test_registry.h"

#include <QtTest>

namespace host_process_command_runner_test {

// What the panel's CEC decides on: a program that is not installed must read
// as not started (said once), and one that ran as its status and its words.
class ProcessCommandRunnerTest : public QObject {
  Q_OBJECT

 private slots:
  void missingProgramIsNotStarted() {
    host::ProcessCommandRunner runner;
    QVERIFY(!runner.run(QStringLiteral("taviro-no-such-program"), {}).started);
  }
  void statusAndWords() {
    host::ProcessCommandRunner runner;
    const host::CommandResult result = runner.run(
        QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo out; echo err >&2; exit 3")});
    QVERIFY(result.started);
    QCOMPARE(result.exitCode, 3);
    QCOMPARE(result.output, QByteArray("out\n"));
    QCOMPARE(result.error, QByteArray("err\n"));
  }
};

KIOSK_TEST_GUILESS_MAIN(ProcessCommandRunnerTest)

}  // namespace host_process_command_runner_test

#include "process_command_runner_test.moc"
