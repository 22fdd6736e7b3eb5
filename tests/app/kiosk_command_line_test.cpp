/*
 * Checks how the kiosk's arguments become a command, and how a settings file is examined before it
 * is read. initTestCase() first points XDG_CONFIG_HOME at a temporary folder holding a settings
 * file, so each parse meets a per-user file. The parsing rows then compare action, status,
 * message, file and socket. The file rows build a real file with given modes and ask whether a
 * named user could read it; those that need another user's ids are skipped unless run as root.
 */
#include "app/kiosk_command_line.h"
#include "kiosk_version.h"
#include "settings/kiosk_config.h"
#include "support/test_registry.h"

#include <QtTest>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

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
  void hoursFlagsReachTheRun();
  void checkedFileBeforeReading_data();
  void checkedFileBeforeReading();

 private:
  // Every case runs with a per-user settings file present, which only an
  // explicit file may pass over.
  QTemporaryDir _configHome;
  // Set in initTestCase(), which Qt Test runs before any data function, so parses_data() can use
  // it as an expected value.
  QString _userFile;
  QByteArray _oldConfigHome;
};

void KioskCommandLineTest::initTestCase() {
  QVERIFY(_configHome.isValid());
  // The folder comes first, since opening a file for writing does not create its parents. The
  // relative path used next must lie in this folder, or the open fails.
  QVERIFY(QDir(_configHome.path()).mkpath(QStringLiteral("taviro-kiosk")));
  _userFile = QDir(_configHome.path()).filePath(settings::kUserConfigRelativePath);
  QFile file(_userFile);
  // The file stays empty: the tests compare its path and not its content.
  QVERIFY(file.open(QIODevice::WriteOnly));
  // Saved before the variable is overwritten, so that cleanupTestCase() can put it back.
  _oldConfigHome = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(_configHome.path()));
}

void KioskCommandLineTest::cleanupTestCase() { qputenv("XDG_CONFIG_HOME", _oldConfigHome); }

// Each row gives the arguments without the program's name, which parses() puts in front. An empty
// output fragment matches any text, so such rows leave the message unchecked.
void KioskCommandLineTest::parses_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<Action>("action");
  QTest::addColumn<int>("status");
  QTest::addColumn<QString>("output");  // a fragment of standard output, or of standard error on failure
  QTest::addColumn<QString>("file");    // Run and CheckConfig: the settings file to read
  QTest::addColumn<QString>("socket");  // Run: the exit-code checker's socket, empty for none
  // The one row here that relies on the default file: with no arguments the path must be the
  // per-user file made in initTestCase().
  QTest::newRow("nothing runs the kiosk with the per-user file")
      << QStringList{} << Action::Run << 0 << "" << _userFile << "";
  // The three help rows look for different fragments of the help text, and each expects an exit
  // with status 0.
  QTest::newRow("help") << QStringList{"--help"} << Action::Exit << 0 << "--check-config"
                        << ""
                        << "";
  QTest::newRow("help names --config") << QStringList{"--help"} << Action::Exit << 0 << "--config <FILE>"
                                       << ""
                                       << "";
  QTest::newRow("short help") << QStringList{"-h"} << Action::Exit << 0 << "-h, --help"
                              << ""
                              << "";
  // The two literals are joined at compile time, so KIOSK_VERSION has to be a string literal.
  QTest::newRow("version") << QStringList{"--version"} << Action::Exit << 0
                           << QStringLiteral("taviro-kiosk " KIOSK_VERSION) << ""
                           << "";
  QTest::newRow("check a file") << QStringList{"--check-config", "/tmp/k.conf"} << Action::CheckConfig << 0
                                << ""
                                << "/tmp/k.conf"
                                << "";
  // The file is found on either side of the option; this row and the one before must give the same
  // command.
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
  // Here the word after --check-config is another option, and must not be taken for the file to
  // check.
  QTest::newRow("--check-config before --config")
      << QStringList{"--check-config", "--config", "/tmp/k.conf"} << Action::CheckConfig << 0 << ""
      << "/tmp/k.conf"
      << "";
  QTest::newRow("--config without a value")
      << QStringList{"--config"} << Action::Exit << app::kUsageErrorStatus << "Missing value after '--config'"
      << ""
      << "";
  // Differs from the row before: a value is present but empty, so the parser has to refuse it by
  // its content.
  QTest::newRow("--config with an empty value")
      << QStringList{"--config", ""} << Action::Exit << app::kUsageErrorStatus << "--config needs a FILE"
      << ""
      << "";
  QTest::newRow("--config twice") << QStringList{"--config", "/tmp/a", "--config", "/tmp/b"} << Action::Exit
                                  << app::kUsageErrorStatus << "--config takes one FILE"
                                  << ""
                                  << "";
  // A repeated option is an error and not a case of the last one winning, so neither /tmp/a nor
  // /tmp/b is chosen.
  QTest::newRow("--config and a file to check")
      << QStringList{"--config", "/tmp/a", "--check-config", "/tmp/b"} << Action::Exit
      << app::kUsageErrorStatus << "name two files"
      << ""
      << "";
  // Without --check-config a bare word has no meaning, even when --config has already named a
  // file. The message must quote /tmp/b, the stray one.
  QTest::newRow("--config and a stray file") << QStringList{"--config", "/tmp/a", "/tmp/b"} << Action::Exit
                                             << app::kUsageErrorStatus << "unexpected argument '/tmp/b'"
                                             << ""
                                             << "";
  // The message names the option without its dashes.
  QTest::newRow("unknown option") << QStringList{"--fullscreen"} << Action::Exit << app::kUsageErrorStatus
                                  << "Unknown option 'fullscreen'"
                                  << ""
                                  << "";
  // The fragment stops before the option's name, so the row holds however the word -platform is
  // split or reported.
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
  // An empty path is refused with the same message as a repeated option. It can't pass as "no
  // checker", which is what leaving the option out means.
  QTest::newRow("the checker's socket, empty")
      << QStringList{"--exit-check-socket", ""} << Action::Exit << app::kUsageErrorStatus
      << "--exit-check-socket takes one PATH"
      << ""
      << "";
  // The expected socket is empty although two were given: after a usage error the command must
  // carry neither.
  QTest::newRow("the checker's socket twice")
      << QStringList{"--exit-check-socket", "/a", "--exit-check-socket", "/b"} << Action::Exit
      << app::kUsageErrorStatus << "--exit-check-socket takes one PATH"
      << ""
      << "";
  // The third action that carries a settings file; like Run and CheckConfig, it has its path
  // compared.
  QTest::newRow("the wait while closed reads the given file")
      << QStringList{"--config", "/tmp/k.conf", "--wait-while-closed"} << Action::WaitWhileClosed << 0 << ""
      << "/tmp/k.conf"
      << "";
}

// Both flags are off unless given, and giving them leaves the action at Run. They are tested apart
// from the table, which has no columns for them.
void KioskCommandLineTest::hoursFlagsReachTheRun() {
  const app::KioskCommand plain = app::parseKioskCommandLine({"taviro-kiosk", "--config", "/tmp/k.conf"});
  QVERIFY(!plain.leaveWhenClosed);
  QVERIFY(!plain.litByTouch);
  const app::KioskCommand session = app::parseKioskCommandLine(
      {"taviro-kiosk", "--config", "/tmp/k.conf", "--leave-when-closed", "--lit-by-touch"});
  QCOMPARE(session.action, Action::Run);
  QVERIFY(session.leaveWhenClosed);
  QVERIFY(session.litByTouch);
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
  // Success is reported in output and failure in error, so the status picks the text in which the
  // row's fragment is sought.
  const QString printed = status == 0 ? command.output : command.error;
  QVERIFY2(printed.contains(output), qPrintable(printed));
  // After a failure nothing may be left for standard output.
  if (status != 0) QVERIFY2(command.output.isEmpty(), qPrintable(command.output));
  // Exit rows give no file, so the path is compared only for actions that read one.
  if (action != Action::Exit) QCOMPARE(command.configPath, file);
  // Compared on every row, so a command without the option, or one that failed, must have an empty
  // socket.
  QCOMPARE(command.exitCheckSocket, socket);
}

void KioskCommandLineTest::checkConfigDefaultsToTheFileStartUpReads() {
  const app::KioskCommand command = app::parseKioskCommandLine({"taviro-kiosk", "--check-config"});
  QCOMPARE(command.action, Action::CheckConfig);
  // Compared with the function's own answer and not a fixed path, so the check and the start-up
  // can't come to name different files unnoticed.
  QCOMPARE(command.configPath, settings::kioskConfigPath());
}

// A mode of 0 means that the file is not created. The expected problem is a fragment, as the full
// text starts with a path that changes on each run.
void KioskCommandLineTest::checkedFileBeforeReading_data() {
  QTest::addColumn<QString>("file");     // below a folder anyone may enter
  QTest::addColumn<int>("mode");         // of the file
  QTest::addColumn<int>("folderMode");   // of the file's own folder, "sub"
  QTest::addColumn<QByteArray>("user");  // the kiosk's user for the check
  QTest::addColumn<bool>("needsRoot");   // only root can check as another user
  QTest::addColumn<QString>("problem");  // a fragment, or empty for none
  const QString missing = QStringLiteral("no such file; the kiosk would start with its built-in settings");
  const QString unreadable = QStringLiteral("the kiosk's user nobody cannot read it (Permission denied)");
  QTest::newRow("a missing file") << "sub/none.conf" << 0 << 0755 << QByteArray("nobody") << false << missing;
  // Only "sub" is ever created, so here the folder is missing too; the message must be the same as
  // for a missing file.
  QTest::newRow("a missing folder") << "none/k.conf" << 0 << 0755 << QByteArray("nobody") << false << missing;
  QTest::newRow("readable by all") << "sub/k.conf" << 0644 << 0755 << QByteArray("nobody") << false << "";
  // The file belongs to root and the group of nobody, but 0600 gives that group nothing, so
  // reading as nobody must fail.
  QTest::newRow("root's alone") << "sub/k.conf" << 0600 << 0755 << QByteArray("nobody") << true << unreadable;
  // The file itself is readable by all; the refusal comes from the folder, whose 0700 keeps the
  // group and others from entering.
  QTest::newRow("in a folder the user cannot enter")
      << "sub/k.conf" << 0644 << 0700 << QByteArray("nobody") << true << unreadable;
  // The packaged file's way: owned by root, readable through the user's group.
  QTest::newRow("readable by the user's group")
      << "sub/k.conf" << 0640 << 0750 << QByteArray("nobody") << true << "";
  // With 0600 the file would be unreadable to an ordinary user, yet an unknown name must give
  // neither a problem nor a warning.
  QTest::newRow("no such user: nothing to check")
      << "sub/k.conf" << 0600 << 0755 << QByteArray("taviro-kiosk-test-nobody") << true << "";
}

void KioskCommandLineTest::checkedFileBeforeReading() {
  QFETCH(QString, file);
  QFETCH(int, mode);
  QFETCH(int, folderMode);
  QFETCH(QByteArray, user);
  QFETCH(bool, needsRoot);
  QFETCH(QString, problem);
  // Skipping is per row, so a run without root still covers the missing files and the file
  // readable by all.
  if (needsRoot && ::geteuid() != 0) QSKIP("only root can take on another user's ids");
  const passwd* nobody = ::getpwnam("nobody");
  if (!nobody) QSKIP("this system has no user nobody");
  // Copied out at once, since getpwnam() returns a static record that a later lookup may
  // overwrite.
  const gid_t nobodysGroup = nobody->pw_gid;
  QTemporaryDir dir;
  // QTemporaryDir makes its folder for the owner alone. Unless it is opened to others, nobody
  // would be stopped here and the modes under test would decide nothing.
  QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
  const QString folder = dir.filePath(QStringLiteral("sub"));
  QVERIFY(QDir().mkpath(folder));
  const QString path = dir.filePath(file);
  if (mode != 0) {
    QFile settings(path);
    QVERIFY(settings.open(QIODevice::WriteOnly));
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
    // Root's, in nobody's group, for the group's row.
    if (::geteuid() == 0)
      for (const QString& owned : {path, folder})
        QCOMPARE(::chown(QFile::encodeName(owned).constData(), 0, nobodysGroup), 0);
  }
  // Set after the file is made, and for the missing-file rows as well, so the folder's mode is the
  // row's own and not what the umask left.
  QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(folderMode)), 0);

  const app::CheckedFile checked = app::checkFileBeforeReading(path, user);
  // No row expects a warning, whether or not it expects a problem.
  QVERIFY2(checked.warning.isEmpty(), qPrintable(checked.warning));
  if (problem.isEmpty()) {
    QVERIFY2(checked.problem.isEmpty(), qPrintable(checked.problem));
  } else {
    // The message must lead with the full path, as in "<folder>/sub/none.conf: no such file".
    QVERIFY2(checked.problem.startsWith(path + QStringLiteral(": ")), qPrintable(checked.problem));
    QVERIFY2(checked.problem.contains(problem), qPrintable(checked.problem));
  }
}

KIOSK_TEST_MAIN(KioskCommandLineTest)

}  // namespace app_kiosk_command_line_test

#include "kiosk_command_line_test.moc"
