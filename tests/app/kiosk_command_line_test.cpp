#include "app/kiosk_command_line.h"
#include "settings/kiosk_config.h"
#include "support/test_registry.h"

#include <QtTest>

namespace app_kiosk_command_line_test {

using Action = app::KioskCommand::Action;

class KioskCommandLineTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void parses_data();
  void parses();
  void checkConfigDefaultsToTheFileStartUpReads();

 private:
  // Every case runs with a per-user settings file present, which only an
  // explicit file may pass over.
  QTemporaryDir _configHome;
  QString _userFile;
  QByteArray _oldConfigHome;
};

void KioskCommandLineTest::initTestCase() {
  QVERIFY(_configHome.isValid());
  QVERIFY(QDir(_configHome.path()).mkpath(QStringLiteral("taviro-kiosk")));
  _userFile = QDir(_configHome.path()).filePath(settings::kUserConfigRelativePath);
  QFile file(_userFile);
  QVERIFY(file.open(QIODevice::WriteOnly));
  _oldConfigHome = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(_configHome.path()));
}

void KioskCommandLineTest::cleanupTestCase() { qputenv("XDG_CONFIG_HOME", _oldConfigHome); }

void KioskCommandLineTest::parses_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<Action>("action");
  QTest::addColumn<int>("status");
  QTest::addColumn<QString>("output");  // a fragment of standard output, or of standard error on failure
  QTest::addColumn<QString>("file");    // Run and CheckConfig: the settings file to read
  QTest::addColumn<QString>("socket");  // Run: the exit-code checker's socket, empty for none
  QTest::newRow("nothing runs the kiosk with the per-user file")
      << QStringList{} << Action::Run << 0 << "" << _userFile << "";
  QTest::newRow("help") << QStringList{"--help"} << Action::Exit << 0 << "--check-config"
                        << ""
                        << "";
  QTest::newRow("help names --config") << QStringList{"--help"} << Action::Exit << 0 << "--config <FILE>"
                                       << ""
                                       << "";
  QTest::newRow("short help") << QStringList{"-h"} << Action::Exit << 0 << "-h, --help"
                              << ""
                              << "";
  QTest::newRow("version") << QStringList{"--version"} << Action::Exit << 0
                           << QStringLiteral("taviro-kiosk " KIOSK_VERSION) << ""
                           << "";
  QTest::newRow("check a file") << QStringList{"--check-config", "/tmp/k.conf"} << Action::CheckConfig << 0
                                << ""
                                << "/tmp/k.conf"
                                << "";
  QTest::newRow("file before the option")
      << QStringList{"/tmp/k.conf", "--check-config"} << Action::CheckConfig << 0 << ""
      << "/tmp/k.conf"
      << "";
  QTest::newRow("--config runs with that file, not the per-user one")
      << QStringList{"--config", "/tmp/k.conf"} << Action::Run << 0 << ""
      << "/tmp/k.conf"
      << "";
  QTest::newRow("--config=FILE") << QStringList{"--config=/tmp/k.conf"} << Action::Run << 0 << ""
                                 << "/tmp/k.conf"
                                 << "";
  QTest::newRow("--config checked by --check-config")
      << QStringList{"--config", "/tmp/k.conf", "--check-config"} << Action::CheckConfig << 0 << ""
      << "/tmp/k.conf"
      << "";
  QTest::newRow("--check-config before --config")
      << QStringList{"--check-config", "--config", "/tmp/k.conf"} << Action::CheckConfig << 0 << ""
      << "/tmp/k.conf"
      << "";
  QTest::newRow("--config without a value")
      << QStringList{"--config"} << Action::Exit << app::kUsageErrorStatus << "Missing value after '--config'"
      << ""
      << "";
  QTest::newRow("--config with an empty value")
      << QStringList{"--config", ""} << Action::Exit << app::kUsageErrorStatus << "--config needs a FILE"
      << ""
      << "";
  QTest::newRow("--config twice") << QStringList{"--config", "/tmp/a", "--config", "/tmp/b"} << Action::Exit
                                  << app::kUsageErrorStatus << "--config takes one FILE"
                                  << ""
                                  << "";
  QTest::newRow("--config and a file to check")
      << QStringList{"--config", "/tmp/a", "--check-config", "/tmp/b"} << Action::Exit
      << app::kUsageErrorStatus << "name two files"
      << ""
      << "";
  QTest::newRow("--config and a stray file") << QStringList{"--config", "/tmp/a", "/tmp/b"} << Action::Exit
                                             << app::kUsageErrorStatus << "unexpected argument '/tmp/b'"
                                             << ""
                                             << "";
  QTest::newRow("unknown option") << QStringList{"--fullscreen"} << Action::Exit << app::kUsageErrorStatus
                                  << "Unknown option 'fullscreen'"
                                  << ""
                                  << "";
  QTest::newRow("Qt's own options are not ours")
      << QStringList{"-platform", "xcb"} << Action::Exit << app::kUsageErrorStatus << "Unknown option"
      << ""
      << "";
  QTest::newRow("a file without --check-config")
      << QStringList{"kiosk.conf"} << Action::Exit << app::kUsageErrorStatus
      << "unexpected argument 'kiosk.conf'"
      << ""
      << "";
  QTest::newRow("two files") << QStringList{"--check-config", "a", "b"} << Action::Exit
                             << app::kUsageErrorStatus << "one FILE at most"
                             << ""
                             << "";
  QTest::newRow("the checker's socket")
      << QStringList{"--config", "/tmp/k.conf", "--exit-check-socket", "/run/c.sock"} << Action::Run << 0
      << ""
      << "/tmp/k.conf"
      << "/run/c.sock";
  QTest::newRow("the checker's socket, empty")
      << QStringList{"--exit-check-socket", ""} << Action::Exit << app::kUsageErrorStatus
      << "--exit-check-socket takes one PATH"
      << ""
      << "";
  QTest::newRow("the checker's socket twice")
      << QStringList{"--exit-check-socket", "/a", "--exit-check-socket", "/b"} << Action::Exit
      << app::kUsageErrorStatus << "--exit-check-socket takes one PATH"
      << ""
      << "";
}

void KioskCommandLineTest::parses() {
  QFETCH(QStringList, arguments);
  QFETCH(Action, action);
  QFETCH(int, status);
  QFETCH(QString, output);
  QFETCH(QString, file);
  QFETCH(QString, socket);
  const app::KioskCommand command = app::parseKioskCommandLine(QStringList{"taviro-kiosk"} + arguments);
  QCOMPARE(command.action, action);
  QCOMPARE(command.status, status);
  const QString printed = status == 0 ? command.output : command.error;
  QVERIFY2(printed.contains(output), qPrintable(printed));
  if (status != 0) QVERIFY2(command.output.isEmpty(), qPrintable(command.output));
  if (action != Action::Exit) QCOMPARE(command.configPath, file);
  QCOMPARE(command.exitCheckSocket, socket);
}

void KioskCommandLineTest::checkConfigDefaultsToTheFileStartUpReads() {
  const app::KioskCommand command = app::parseKioskCommandLine({"taviro-kiosk", "--check-config"});
  QCOMPARE(command.action, Action::CheckConfig);
  QCOMPARE(command.configPath, settings::kioskConfigPath());
}

KIOSK_TEST_MAIN(KioskCommandLineTest)

}  // namespace app_kiosk_command_line_test

#include "kiosk_command_line_test.moc"
