/*
 * Checks the loading, writing and locating of the kiosk's settings file, and the rules for exit
 * codes and their hashes. Each file test writes a small INI text into its own temporary folder,
 * loads it and looks at either the config or the error. The writer's tests load the file again
 * after writing, so writer and loader must agree on the format. The last test moves from no user
 * file to an existing one and watches which path is chosen.
 */
#include "app/kiosk_config.h"
#include "exit_lock/exit_code_setting.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Returns the file's path; the QFile is closed on return, so the text is on disk before the caller
// loads it. Any folder in `name` must exist already. A failure ends the run with qFatal, as
// QVERIFY can't be used in a function that returns a value.
QString writeFile(const QTemporaryDir& dir, const QByteArray& text, const QString& name = "kiosk.conf") {
  const QString path = dir.filePath(name);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
  file.write(text);
  return path;
}

QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class KioskConfigTest : public QObject {
  Q_OBJECT

 private slots:
  void missingFileGivesTheDefaults();
  void defaultHashIsTheDeployedCode();
  void readsTheDeployersValues();
  void unquotedHashWithCommasStillReads();
  void refusesMalformedValues_data();
  void refusesMalformedValues();
  void writerAndLoaderRoundTripKeepingOtherKeys();
  void writerCreatesAMissingFile();
  void exitCodeRules_data();
  void exitCodeRules();
  void userFileWinsOnlyWhenItExists();
};

void KioskConfigTest::missingFileGivesTheDefaults() {
  QTemporaryDir dir;
  // An absent file is not an error: the load must succeed and give the built-in values.
  const app::KioskConfigLoad load = app::loadKioskConfig(dir.filePath("absent.conf"));
  QVERIFY2(load.config, qPrintable(load.error));
  QCOMPARE(load.config->exitCodeHash, QByteArray(exit_lock::kDefaultExitCodeHash));
  QCOMPARE(load.config->contact.phone, slides::ContactTexts{}.phone);
  QCOMPARE(load.config->contact.web, slides::ContactTexts{}.web);
}

void KioskConfigTest::defaultHashIsTheDeployedCode() {
  const QByteArray hash(exit_lock::kDefaultExitCodeHash);
  QVERIFY(exit_lock::isValidExitCodeHash(hash));
  QVERIFY(exit_lock::exitCodeMatchesHash("9513", hash));
  // Near misses: nothing at all, another last digit, a zero in front, a zero behind and a digit
  // too few. The zero in front would match if codes were compared as numbers.
  for (const char* wrong : {"", "9514", "09513", "95130", "951"})
    QVERIFY2(!exit_lock::exitCodeMatchesHash(wrong, hash), wrong);
}

void KioskConfigTest::readsTheDeployersValues() {
  QTemporaryDir dir;
  const QByteArray hash = *exit_lock::hashExitCode("2468");
  // The quotes keep the hash's commas inside one value. The web address holds Korean text written
  // as UTF-8, which must come back unchanged.
  const QString path =
      writeFile(dir, "[exit]\ncodeHash=\"" + hash + "\"\n[contact]\nphone=02-555-0100\nweb=" +
                         QStringLiteral("kiosk.example.kr/문의").toUtf8() + "\n");
  const app::KioskConfigLoad load = app::loadKioskConfig(path);
  QVERIFY2(load.config, qPrintable(load.error));
  QCOMPARE(load.config->exitCodeHash, hash);
  QCOMPARE(load.config->contact.phone, QStringLiteral("02-555-0100"));
  QCOMPARE(load.config->contact.web, QStringLiteral("kiosk.example.kr/문의"));
}

void KioskConfigTest::unquotedHashWithCommasStillReads() {
  // A deployer who pastes the hash without quotes gets a value INI splits at its commas.
  QTemporaryDir dir;
  const QByteArray hash = *exit_lock::hashExitCode("13579");
  // Without a comma in the hash there would be nothing to split, and the test would prove nothing.
  QVERIFY(hash.contains(','));
  const app::KioskConfigLoad load = app::loadKioskConfig(writeFile(dir, "[exit]\ncodeHash=" + hash + "\n"));
  QVERIFY2(load.config, qPrintable(load.error));
  QCOMPARE(load.config->exitCodeHash, hash);
  QVERIFY(exit_lock::exitCodeMatchesHash("13579", load.config->exitCodeHash));
}

// Each row spoils one value and names the key that the error has to mention, so that a deployer
// can find the entry.
void KioskConfigTest::refusesMalformedValues_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<QString>("key");
  // A bare code must be refused, not hashed on the fly or taken as it is.
  QTest::newRow("code in the clear") << QByteArray("[exit]\ncodeHash=9513\n") << "[exit] codeHash";
  QTest::newRow("empty hash") << QByteArray("[exit]\ncodeHash=\n") << "[exit] codeHash";
  // The prefix and the parameters are in order but the text ends one field later, so checking the
  // start of a hash is not enough.
  QTest::newRow("truncated hash") << QByteArray(
                                         "[exit]\ncodeHash=\"$argon2id$v=19$m=4096,t=3,p=1$m5Baf5TB\"\n")
                                  << "[exit] codeHash";
  // It has the same kind of $-separated fields but not the argon2id prefix.
  QTest::newRow("other algorithm") << QByteArray("[exit]\ncodeHash=$6$salt$abcdefghijkl\n")
                                   << "[exit] codeHash";
  QTest::newRow("empty phone") << QByteArray("[contact]\nphone=\n") << "phone";
  // The quoted value is three blanks and not empty, so a plain test for emptiness would let it
  // pass.
  QTest::newRow("blank web") << QByteArray("[contact]\nweb=\"   \"\n") << "web";
  // Sixty digits are neither empty nor blank; only their width can be the reason to refuse them.
  QTest::newRow("phone too wide for its slide")
      << QByteArray("[contact]\nphone=" + QByteArray(60, '8') + "\n") << "phone";
}

void KioskConfigTest::refusesMalformedValues() {
  QFETCH(QByteArray, text);
  QFETCH(QString, key);
  QTemporaryDir dir;
  const QString path = writeFile(dir, text);
  const app::KioskConfigLoad load = app::loadKioskConfig(path);
  // A malformed value gives no config at all: the loader must not fall back to the default for
  // that key.
  QVERIFY(!load.config);
  QVERIFY2(load.error.startsWith(path + ": "), qPrintable(load.error));
  QVERIFY2(load.error.contains(key), qPrintable(load.error));
  // The error has to fit on one line.
  QVERIFY2(!load.error.contains('\n'), qPrintable(load.error));
}

void KioskConfigTest::writerAndLoaderRoundTripKeepingOtherKeys() {
  QTemporaryDir dir;
  const QString path = writeFile(dir, "[contact]\nphone=1588-1234\nweb=www.example.kr\n[exit]\ncodeHash=\"" +
                                          QByteArray(exit_lock::kDefaultExitCodeHash) + "\"\n");
  const QByteArray hash = *exit_lock::hashExitCode("00731");
  // The writer returns its error text, so an empty string means success.
  QCOMPARE(app::writeExitCodeHash(path, hash), QString());
  // Only the hash may reach the file, never the code typed.
  QVERIFY2(!readFile(path).contains("00731"), readFile(path).constData());
  const app::KioskConfigLoad load = app::loadKioskConfig(path);
  QVERIFY2(load.config, qPrintable(load.error));
  QCOMPARE(load.config->exitCodeHash, hash);
  QVERIFY(exit_lock::exitCodeMatchesHash("00731", load.config->exitCodeHash));
  QVERIFY(!exit_lock::exitCodeMatchesHash("9513", load.config->exitCodeHash));
  // Leading zeros count: 731 is another code than 00731.
  QVERIFY(!exit_lock::exitCodeMatchesHash("731", load.config->exitCodeHash));
  QCOMPARE(load.config->contact.phone, QStringLiteral("1588-1234"));
  QCOMPARE(load.config->contact.web, QStringLiteral("www.example.kr"));
}

void KioskConfigTest::writerCreatesAMissingFile() {
  QTemporaryDir dir;
  // The folder is missing as well as the file, so the writer has to create both.
  const QString path = dir.filePath("taviro-kiosk/kiosk.conf");
  const QByteArray hash = *exit_lock::hashExitCode("12345678");
  QCOMPARE(app::writeExitCodeHash(path, hash), QString());
  const app::KioskConfigLoad load = app::loadKioskConfig(path);
  QVERIFY2(load.config, qPrintable(load.error));
  QCOMPARE(load.config->exitCodeHash, hash);
  // A text that is no hash is refused, and the load that follows shows that the earlier hash is
  // still in the file.
  QVERIFY(!app::writeExitCodeHash(path, "not a hash").isEmpty());
  QCOMPARE(app::loadKioskConfig(path).config->exitCodeHash, hash);
}

void KioskConfigTest::exitCodeRules_data() {
  QTest::addColumn<QString>("code");
  QTest::addColumn<bool>("accepted");
  QTest::newRow("empty") << "" << false;
  QTest::newRow("letter") << "12a" << false;
  // With the eight-digit row below, this fixes the upper limit: eight digits pass and nine do not.
  QTest::newRow("nine digits") << "123456789" << false;
  QTest::newRow("space") << "12 34" << false;
  // Unicode counts these as digits, so a check built on QChar::isDigit() would accept them.
  QTest::newRow("non-ASCII digit") << QStringLiteral("١٢٣") << false;
  QTest::newRow("one digit") << "0" << true;
  QTest::newRow("eight digits with leading zeros") << "00001234" << true;
}

void KioskConfigTest::exitCodeRules() {
  QFETCH(QString, code);
  QFETCH(bool, accepted);
  // exitCodeProblem() returns a message, and an empty one means that the code is accepted.
  QCOMPARE(exit_lock::exitCodeProblem(code).isEmpty(), accepted);
}

// Each location is asked for twice, before and after its file exists: the answer must change from
// the system path to the user's. The files are empty, so existence alone decides.
void KioskConfigTest::userFileWinsOnlyWhenItExists() {
  QTemporaryDir dir;
  const QString xdg = dir.filePath("xdg");
  QCOMPARE(app::locateKioskConfig(xdg, dir.path()), app::kSystemConfigPath);
  QDir().mkpath(xdg + "/taviro-kiosk");
  writeFile(dir, "", "xdg/taviro-kiosk/kiosk.conf");
  QCOMPARE(app::locateKioskConfig(xdg, dir.path()), xdg + "/taviro-kiosk/kiosk.conf");
  // Without XDG_CONFIG_HOME the user's file lives under ~/.config.
  QCOMPARE(app::locateKioskConfig({}, dir.path()), app::kSystemConfigPath);
  // The file under xdg still exists at this point, but with no XDG folder passed it must not be
  // found; only this new one may change the answer.
  QDir().mkpath(dir.filePath(".config/taviro-kiosk"));
  writeFile(dir, "", ".config/taviro-kiosk/kiosk.conf");
  QCOMPARE(app::locateKioskConfig({}, dir.path()), dir.filePath(".config/taviro-kiosk/kiosk.conf"));
}

QTEST_MAIN(KioskConfigTest)
#include "kiosk_config_test.moc"
