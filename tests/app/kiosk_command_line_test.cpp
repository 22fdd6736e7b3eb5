#include "app/kiosk_command_line.h"

#include <QtTest>

using Action = app::KioskCommand::Action;

class KioskCommandLineTest : public QObject {
  Q_OBJECT

 private slots:
  void parses_data();
  void parses();
  void checkConfigDefaultsToTheFileStartUpReads();
};

void KioskCommandLineTest::parses_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<Action>("action");
  QTest::addColumn<int>("status");
  QTest::addColumn<QString>("output");  // a fragment of standard output, or of standard error on failure
  QTest::newRow("nothing runs the kiosk") << QStringList{} << Action::Run << 0 << "";
  QTest::newRow("help") << QStringList{"--help"} << Action::Exit << 0 << "--check-config";
  QTest::newRow("short help") << QStringList{"-h"} << Action::Exit << 0 << "-h, --help";
  QTest::newRow("version") << QStringList{"--version"} << Action::Exit << 0
                           << QStringLiteral("taviro-kiosk " KIOSK_VERSION);
  QTest::newRow("check a file") << QStringList{"--check-config", "/tmp/k.conf"} << Action::CheckConfig << 0
                                << "";
  QTest::newRow("file before the option")
      << QStringList{"/tmp/k.conf", "--check-config"} << Action::CheckConfig << 0 << "";
  QTest::newRow("unknown option") << QStringList{"--fullscreen"} << Action::Exit << app::kUsageErrorStatus
                                  << "Unknown option 'fullscreen'";
  QTest::newRow("Qt's own options are not ours")
      << QStringList{"-platform", "xcb"} << Action::Exit << app::kUsageErrorStatus << "Unknown option";
  QTest::newRow("a file without --check-config")
      << QStringList{"kiosk.conf"} << Action::Exit << app::kUsageErrorStatus
      << "unexpected argument 'kiosk.conf'";
  QTest::newRow("two files") << QStringList{"--check-config", "a", "b"} << Action::Exit
                             << app::kUsageErrorStatus << "one FILE at most";
}

void KioskCommandLineTest::parses() {
  QFETCH(QStringList, arguments);
  QFETCH(Action, action);
  QFETCH(int, status);
  QFETCH(QString, output);
  const app::KioskCommand command = app::parseKioskCommandLine(QStringList{"taviro-kiosk"} + arguments);
  QCOMPARE(command.action, action);
  QCOMPARE(command.status, status);
  const QString printed = status == 0 ? command.output : command.error;
  QVERIFY2(printed.contains(output), qPrintable(printed));
  if (status != 0) QVERIFY2(command.output.isEmpty(), qPrintable(command.output));
  if (action == Action::CheckConfig) QCOMPARE(command.configPath, QStringLiteral("/tmp/k.conf"));
}

void KioskCommandLineTest::checkConfigDefaultsToTheFileStartUpReads() {
  const app::KioskCommand command = app::parseKioskCommandLine({"taviro-kiosk", "--check-config"});
  QCOMPARE(command.action, Action::CheckConfig);
  QCOMPARE(command.configPath, app::kioskConfigPath());
}

QTEST_MAIN(KioskCommandLineTest)
#include "kiosk_command_line_test.moc"
