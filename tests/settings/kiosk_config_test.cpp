/*
 * Checks how kiosk settings files are found, loaded, refused, warned about and given a new exit
 * code hash. The tests write small files into a temporary folder, pass them to the loader or the
 * hash writer, and compare the resulting settings, the error text or the bytes left on disk. Most
 * cases are rows of tables, where a slot ending in _data fills the table and its namesake runs
 * once per row. After a successful write the tests usually load the file again, so the writer is
 * held to what the loader accepts. The tests share one hash, made on first use, and otherwise do
 * not depend on one another.
 */
#include "settings/kiosk_config.h"
#include "settings/exit_code_setting.h"
#include "support/file_bytes.h"
#include "support/test_registry.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace settings_kiosk_config_test {

using testing_support::readFile;

namespace {

// Expected files in the writer's table carry this mark where the new hash belongs. The replacement
// is case-sensitive and changes every occurrence, so the key codeHash stays as it is, but a row
// must not use the mark for anything else.
const QByteArray kHashMark("HASH");

// Stands in for the contact slide's width check, which needs its fonts.
QString longerThanForty(const QString& key, const QString& shown) {
  // An empty answer means the text fits. Forty characters pass and forty-one do not, so the
  // table's phone number of sixty digits is turned down.
  return shown.size() > 40 ? key + QStringLiteral(" is too long to fit the contact slide") : QString();
}

// The name may include folders, as in "xdg/taviro-kiosk/kiosk.conf"; the tests make those first.
// Returning the path lets a call stand directly inside loadKioskConfig().
QString writeFile(const QTemporaryDir& dir, const QByteArray& text, const QString& name = "kiosk.conf") {
  const QString path = dir.filePath(name);
  testing_support::writeFile(path, text);
  return path;
}

// Stops the whole test program when stat fails, because a zeroed result could pass for a real mode
// or inode in a comparison. It follows links, so it describes the target.
struct stat statOf(const QString& path) {
  struct stat result {};
  if (::stat(QFile::encodeName(path).constData(), &result) != 0) qFatal("cannot stat %s", qPrintable(path));
  return result;
}

const QByteArray& ownHash() {
  // Hashing salts at random, so two calls for the same code would give different bytes. Keeping
  // the first result lets a table row and the test that checks it compare equal, and the slow
  // hashing runs once.
  static const QByteArray hash = *settings::hashExitCode("2468");
  return hash;
}

// The deployer's settings of the editor-variant table, in its plainest form.
QByteArray plainSettings() {
  // editorVariantsLoad() checks these very values, and editorVariantsLoad_data() edits this text
  // by search and replace. A replace that finds nothing changes nothing and reports nothing, so
  // after a change of wording here a row could quietly test the plain text again.
  return "[exit]\ncodeHash=\"" + ownHash() + "\"\nwrongCodeLimit=3\n[contact]\nphone=02-555-0100\nweb=" +
         QStringLiteral("kiosk.example.kr/문의").toUtf8() + "\n[display]\ncursor=hidden\n";
}

}  // namespace

// Qt Test runs the private slots in the order they are declared. A test that needs files makes its
// own temporary folder, so slots may be added or moved without upsetting the others.
class KioskConfigTest : public QObject {
  Q_OBJECT

 private slots:
  void missingFileGivesTheDefaults();
  void defaultHashIsTheDeployedCode();
  void editorVariantsLoad_data();
  void editorVariantsLoad();
  void acceptsTheWholeRangeOfValues_data();
  void acceptsTheWholeRangeOfValues();
  void refusesBadFilesNamingTheLine_data();
  void refusesBadFilesNamingTheLine();
  void refusesWhatIsNoSettingsFile_data();
  void refusesWhatIsNoSettingsFile();
  void warnsAboutTheBuiltInCodeAndReadableHashes_data();
  void warnsAboutTheBuiltInCodeAndReadableHashes();
  void writerChangesOnlyTheHashLine_data();
  void writerChangesOnlyTheHashLine();
  void writerReplacesTheFileInOneStepKeepingItsMode();
  void writerCreatesAPrivateFile();
  void writerReplacesAHandWrittenCode();
  void writerRefuses_data();
  void writerRefuses();
  void exampleFileLoadsAndTakesAHash();
  void exitCodeRules_data();
  void exitCodeRules();
  void userFileWinsOnlyWhenItExists();
};

// A file that is not there is no error: the loader must return a config holding the defaults. The
// contact texts are compared with a default-constructed ContactTexts, so new default wording needs
// no change here.
void KioskConfigTest::missingFileGivesTheDefaults() {
  QTemporaryDir dir;
  const settings::KioskConfigLoad load = settings::loadKioskConfig(dir.filePath("absent.conf"));
  // QVERIFY2 returns from the test when it fails, so it has to stand before the first use of
  // load.config->, which would otherwise read an empty optional.
  QVERIFY2(load.config, qPrintable(load.error));
  QCOMPARE(load.config->exitCodeHash, QByteArray(settings::kDefaultExitCodeHash));
  QCOMPARE(load.config->contact.phone, settings::ContactTexts{}.phone);
  QCOMPARE(load.config->contact.web, settings::ContactTexts{}.web);
  QCOMPARE(load.config->wrongCodeLimit, 0);
  QCOMPARE(load.config->cursor, settings::CursorMode::Auto);
}

void KioskConfigTest::defaultHashIsTheDeployedCode() {
  const QByteArray hash(settings::kDefaultExitCodeHash);
  QVERIFY(settings::isValidExitCodeHash(hash));
  QVERIFY(settings::exitCodeMatchesHash("9513", hash));
  // These are no code at all, a wrong last digit, an extra zero in front, an extra digit behind
  // and a code cut short. The one with the extra zero has the same numeric value as the right
  // code, so codes must be compared as text and in full.
  for (const char* wrong : {"", "9514", "09513", "95130", "951"})
    QVERIFY2(!settings::exitCodeMatchesHash(wrong, hash), wrong);
}

// What an editor or a careful deployer may write: all of it means plainSettings().
void KioskConfigTest::editorVariantsLoad_data() {
  QTest::addColumn<QByteArray>("text");
  const QByteArray plain = plainSettings();
  QByteArray crlf = plain;
  crlf.replace("\n", "\r\n");
  QTest::newRow("plain") << plain;
  QTest::newRow("byte-order mark") << "\xEF\xBB\xBF" + plain;
  QTest::newRow("CRLF") << crlf;
  // Two bytes are cut here because the last line ends in CR and LF; cutting one would leave a lone
  // CR, which the loader refuses.
  QTest::newRow("byte-order mark and CRLF without a final line end") << "\xEF\xBB\xBF" + crlf.chopped(2);
  QTest::newRow("no final line end") << plain.chopped(1);
  QByteArray spaced = plain;
  // Each key is replaced together with its '=', so the '=' signs inside the hash stay untouched.
  // For example "phone=" becomes "phone =", a tab and a space.
  for (const char* key : {"codeHash=", "wrongCodeLimit=", "phone=", "web=", "cursor="})
    spaced.replace(key, QByteArray(key).replace("=", " =\t "));
  // Blanks are allowed inside the brackets as well as around them, so "[ exit ]" still names the
  // section exit.
  spaced.replace("[exit]", "  [ exit ]\t").replace("phone", "\tphone");
  QTest::newRow("spaces and tabs around everything") << spaced;
  QByteArray commented = plain;
  // A comment may follow a header on the same line. After an unquoted value it may not, as a row
  // of the refusal table shows.
  commented.replace("[contact]\n", "\n; the contact slide\n  # its two lines\n\n[contact] ; shown last\n");
  QTest::newRow("comment lines, blank lines, a comment after a header") << commented;
  QByteArray quoted = plain;
  quoted.replace("phone=02-555-0100", "phone=\"02-555-0100\"").replace("cursor=hidden", "cursor=\"hidden\"");
  QTest::newRow("every value quoted") << quoted;
  QByteArray readme = plain;
  // The closing quote marks where the value ends, which is why a comment is accepted here. The
  // search text starts at that quote and runs into the next key, so it matches just the end of the
  // hash line.
  readme.replace("\"\nwrongCodeLimit", "\"   ; written by the tool\nwrongCodeLimit");
  QTest::newRow("a comment after a quoted value") << readme;
  QByteArray unquotedHash = plain;
  // An Argon2 hash contains '=' and ',' itself, as in "m=4096,t=3", so the key has to end at the
  // first '=' and the rest of the line must be taken whole.
  unquotedHash.replace("codeHash=\"" + ownHash() + "\"", "codeHash=" + ownHash());
  QTest::newRow("the hash without quotes") << unquotedHash;
  QTest::newRow("sections in another order, an empty one")
      << "[display]\ncursor=hidden\n[contact]\nweb=" + QStringLiteral("kiosk.example.kr/문의").toUtf8() +
             "\nphone=02-555-0100\n[exit]\nwrongCodeLimit=3\ncodeHash=" + ownHash() + "\n";
}

void KioskConfigTest::editorVariantsLoad() {
  QFETCH(QByteArray, text);
  QTemporaryDir dir;
  const settings::KioskConfigLoad load = settings::loadKioskConfig(writeFile(dir, text));
  QVERIFY2(load.config, qPrintable(load.error));
  QCOMPARE(load.config->exitCodeHash, ownHash());
  QCOMPARE(load.config->wrongCodeLimit, 3);
  QCOMPARE(load.config->contact.phone, QStringLiteral("02-555-0100"));
  QCOMPARE(load.config->contact.web, QStringLiteral("kiosk.example.kr/문의"));
  QCOMPARE(load.config->cursor, settings::CursorMode::Hidden);
}

// These rows sit on the edges of the accepted ranges. Keys a row leaves out must come back as
// their defaults, so the expected columns are filled in for them too.
void KioskConfigTest::acceptsTheWholeRangeOfValues_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<int>("limit");
  QTest::addColumn<settings::CursorMode>("cursor");
  QTest::addColumn<settings::ScaleChoice>("scale");
  QTest::addColumn<int>("rotation");
  // A default-constructed choice stands for "auto", where the picture is fitted to the screen
  // instead of scaled by a fixed ratio.
  const settings::ScaleChoice fit;
  QTest::newRow("no limit, pointer auto, fit, upright")
      << QByteArray("[exit]\nwrongCodeLimit=0\n[display]\ncursor=auto\nscale=auto\nrotate=0\n") << 0
      << settings::CursorMode::Auto << fit << 0;
  QTest::newRow("highest limit, pointer shown, largest ratio, turned right")
      << "[exit]\nwrongCodeLimit=" + QByteArray::number(settings::kMaxWrongCodeLimit) +
             "\n[display]\ncursor=shown\nscale=4\nrotate=90\n"
      << settings::kMaxWrongCodeLimit << settings::CursorMode::Shown << settings::ScaleChoice(4.0) << 90;
  // The limit is read as a decimal number, so 007 means 7. Rotation is stricter: "090" is refused
  // further down.
  QTest::newRow("leading zeros, smallest ratio, upside down")
      << QByteArray("[exit]\nwrongCodeLimit=007\n[display]\nscale = 0.25\nrotate = 180\n") << 7
      << settings::CursorMode::Auto << settings::ScaleChoice(0.25) << 180;
  // With no [exit] section the limit is 0, which means no limit.
  QTest::newRow("a fractional ratio, turned left")
      << QByteArray("[display]\nscale=1.5\nrotate=270\n") << 0 << settings::CursorMode::Auto
      << settings::ScaleChoice(1.5) << 270;
}

void KioskConfigTest::acceptsTheWholeRangeOfValues() {
  QFETCH(QByteArray, text);
  QFETCH(int, limit);
  QFETCH(settings::CursorMode, cursor);
  QFETCH(settings::ScaleChoice, scale);
  QFETCH(int, rotation);
  QTemporaryDir dir;
  const settings::KioskConfigLoad load = settings::loadKioskConfig(writeFile(dir, text));
  QVERIFY2(load.config, qPrintable(load.error));
  QCOMPARE(load.config->wrongCodeLimit, limit);
  QCOMPARE(load.config->cursor, cursor);
  QCOMPARE(load.config->scale, scale);
  QCOMPARE(load.config->rotation, rotation);
}

// `line` counts from 1 and includes blank and comment lines; `problem` is a part of the message,
// not all of it. Row names also serve as file names in the test below, where characters other than
// ASCII letters, digits, '.' and '-' become '_', so two names must still differ after that.
void KioskConfigTest::refusesBadFilesNamingTheLine_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<int>("line");
  QTest::addColumn<QString>("problem");
  const QString notUtf8 = "bytes that are not UTF-8";
  QTest::newRow("random bytes") << QByteArray("\x89PNG\r\n\x1a\n\x13\x37\xfe") << 1 << notUtf8;
  QTest::newRow("misspelt key") << QByteArray("[contact]\nphne=1600-0000\n") << 2
                                << "unknown key \"phne\" in [contact]; [contact] knows phone, web";
  QTest::newRow("key in another case")
      << QByteArray("[exit]\nCodeHash=x\n") << 2 << "[exit] knows codeHash, wrongCodeLimit";
  QTest::newRow("misspelt section") << QByteArray("; mine\n[contakt]\nphone=1\n") << 2
                                    << "unknown section [contakt]; the known sections are [exit], [contact], "
                                       "[display], [hours]";
  QTest::newRow("key given twice") << QByteArray("[contact]\nphone=1\n\nphone=2\n") << 4
                                   << "[contact] phone is given twice (first on line 2)";
  QTest::newRow("section given twice") << QByteArray("[contact]\nphone=1\n[exit]\n[contact]\nweb=x\n") << 4
                                       << "section [contact] is given twice (first on line 1)";
  QTest::newRow("Latin-1 text") << QByteArray("[contact]\nweb=caf\xe9.kr\n") << 2 << notUtf8;
  // These are the first two bytes of a three-byte character. The line end must not be swallowed as
  // the third, or the count of lines would slip.
  QTest::newRow("UTF-8 cut at the line end") << QByteArray("[contact]\nweb=\xeb\xac\n") << 2 << notUtf8;
  // The bytes C0 AF spell '/' in two bytes where one is enough, which UTF-8 forbids.
  QTest::newRow("overlong encoding") << QByteArray("[contact]\nweb=a\xc0\xaf\n") << 2 << notUtf8;
  // The bytes ED A0 80 would decode to U+D800, half of a UTF-16 pair and not a character of its
  // own.
  QTest::newRow("encoded surrogate") << QByteArray("[contact]\nweb=\xed\xa0\x80\n") << 2 << notUtf8;
  // The length is given because a QByteArray built from a plain literal would stop at the NUL. It
  // adds up as 10 bytes for the header line, 7 for "phone=1", the NUL and the line end: 19.
  QTest::newRow("NUL byte") << QByteArray("[contact]\nphone=1\0\n", 19) << 2 << "a NUL byte";
  QTest::newRow("control character") << QByteArray("[contact]\nphone=1\x07\n") << 2
                                     << "a control character (U+0007)";
  QTest::newRow("old Mac line ends") << QByteArray("[contact]\rphone=1\r") << 1 << "(U+000D)";
  // The mark is accepted at the very start of the file and nowhere else.
  QTest::newRow("byte-order mark inside")
      << QByteArray("[contact]\n\xEF\xBB\xBFphone=1\n") << 2 << "a byte-order mark inside the file";
  QTest::newRow("key before any section")
      << QByteArray("\nphone=1\n[contact]\n") << 2 << "key \"phone\" comes before any [section] header";
  QTest::newRow("neither key nor header") << QByteArray("[contact]\nphone 1600\n") << 2 << "not INI";
  QTest::newRow("value without a key") << QByteArray("[contact]\n= 1600\n") << 2 << "a value without a key";
  QTest::newRow("header without ']'") << QByteArray("[contact\n") << 1 << "without its closing ']'";
  QTest::newRow("text after a header")
      << QByteArray("[contact] web\n") << 1 << "text after the section header";
  QTest::newRow("empty header") << QByteArray("[ ]\n") << 1 << "a malformed section header";
  QTest::newRow("unclosed quote") << QByteArray("[contact]\nphone=\"1600\n") << 2 << "never closed";
  QTest::newRow("text after a closing quote")
      << QByteArray("[contact]\nphone=\"1600\" 0000\n") << 2 << "text after the value's closing";
  QTest::newRow("comment after an unquoted value")
      << QByteArray("[contact]\nphone=1600 ; office\n") << 2 << "a ';' inside a value";
  QTest::newRow("code in the clear") << QByteArray("[exit]\ncodeHash=9513\n") << 2
                                     << "[exit] codeHash is not a password hash";
  QTest::newRow("empty hash") << QByteArray("[exit]\ncodeHash=\n") << 2 << "[exit] codeHash";
  // The text breaks off within the salt, so the part with the digest is absent. The right prefix
  // alone must not make it a valid hash.
  QTest::newRow("truncated hash") << QByteArray(
                                         "[exit]\ncodeHash=\"$argon2id$v=19$m=4096,t=3,p=1$m5Baf5TB\"\n")
                                  << 2 << "[exit] codeHash";
  QTest::newRow("other algorithm") << QByteArray("[exit]\ncodeHash=$6$salt$abcdefghijkl\n") << 2
                                   << "[exit] codeHash";
  // The upper bound is written out here, while the accepting table takes it from
  // kMaxWrongCodeLimit. Raising the constant means changing this text and the 1001 below as well.
  const QString limitRule = "[exit] wrongCodeLimit must be a whole number from 0 (no limit) to 1000";
  QTest::newRow("negative limit") << QByteArray("[exit]\nwrongCodeLimit=-1\n") << 2 << limitRule;
  QTest::newRow("fractional limit") << QByteArray("[exit]\nwrongCodeLimit=2.5\n") << 2 << limitRule;
  QTest::newRow("empty limit") << QByteArray("[exit]\nwrongCodeLimit=\n") << 2 << limitRule;
  QTest::newRow("limit in words") << QByteArray("[exit]\nwrongCodeLimit=five\n") << 2 << limitRule;
  QTest::newRow("limit just too high")
      << QByteArray("[exit]\nwrongCodeLimit=1001\n") << 2 << limitRule + ", not 1001";
  // The number is larger than a 32-bit int can hold (2147483647). It must be refused and not
  // wrapped or cut to something that falls inside the range.
  QTest::newRow("limit beyond int") << QByteArray("[exit]\nwrongCodeLimit=99999999999\n") << 2 << limitRule;
  QTest::newRow("cursor in another case") << QByteArray("[display]\ncursor=Hidden\n") << 2
                                          << "[display] cursor must be auto, hidden or shown, not \"Hidden\"";
  const QString scaleRule = "[display] scale must be auto or a number from 0.25 to 4";
  // 0.2 and 4.01 lie just outside the range. The others are forms a general number parser might
  // take, such as an exponent, "nan", or a point with no digit on one side; only plain decimals
  // count.
  for (const char* value :
       {"0", "0.2", "4.01", "-1", "1e0", "nan", "inf", "2x", "1,5", "", "Auto", ".5", "1."})
    QTest::newRow(qPrintable(QStringLiteral("scale \"%1\"").arg(value)))
        << "[display]\nscale=" + QByteArray(value) + "\n"
        << 2 << scaleRule;
  const QString rotateRule = "[display] rotate must be 0, 90, 180 or 270";
  // The value must be one of the four texts exactly. "090" and "90.0" are refused although both
  // equal 90.
  for (const char* value : {"45", "360", "-90", "090", "90.0", "", "right"})
    QTest::newRow(qPrintable(QStringLiteral("rotate \"%1\"").arg(value)))
        << "[display]\nrotate=" + QByteArray(value) + "\n"
        << 2 << rotateRule;
  const QString hoursRule = "[hours] monday must be open, closed or a span such as 07:00-22:00";
  // The shape is strict: two digits on each side of the colon, a hyphen without spaces, one span a
  // day, and the words in lower case.
  for (const char* value : {"7:00-22:00", "07:00", "07:00 - 22:00", "07.00-22.00", "Closed", "", "0700-2200",
                            "07:00-22:00,23:00-23:30", "always"})
    QTest::newRow(qPrintable(QStringLiteral("hours \"%1\"").arg(value)))
        << "[hours]\nmonday=" + QByteArray(value) + "\n"
        << 2 << hoursRule;
  // These have the right shape but name a time that does not exist, so the message says more than
  // the general rule. 24:00 is refused as a start, while the midnight row below shows it is
  // understood as an end.
  for (const char* value : {"24:00-06:00", "07:60-22:00", "07:00-24:30", "25:00-02:00"})
    QTest::newRow(qPrintable(QStringLiteral("hours \"%1\"").arg(value)))
        << "[hours]\nmonday=" + QByteArray(value) + "\n"
        << 2
        << QStringLiteral(
               "a span such as 07:00-22:00 (24-hour clock, two digits each; an end before the "
               "start runs past midnight), not \"%1\": no such time of day")
               .arg(value);
  QTest::newRow("hours that open and close at once")
      << QByteArray("[hours]\nsunday=closed\nmonday=08:00-08:00\n") << 3
      << "[hours] monday = 08:00-08:00 opens and closes at the same time: write open (all day) or closed";
  // An end of 24:00 is the same moment as 00:00, which makes the span empty. A whole day is
  // written as "open".
  QTest::newRow("midnight to midnight")
      << QByteArray("[hours]\nmonday=00:00-24:00\n") << 2 << "opens and closes at the same time";
  QTest::newRow("weekday abbreviated") << QByteArray("[hours]\nmon=07:00-22:00\n") << 2
                                       << "unknown key \"mon\" in [hours]; [hours] knows monday, tuesday";
  QTest::newRow("weekday given twice") << QByteArray("[hours]\nfriday=open\nfriday=closed\n") << 3
                                       << "[hours] friday is given twice (first on line 2)";
  QTest::newRow("empty phone") << QByteArray("[contact]\nphone=\n") << 2 << "[contact] phone is empty";
  // Quotes do not turn blanks into content: a value of spaces alone counts as empty.
  QTest::newRow("blank web") << QByteArray("[contact]\nphone=1\nweb=\"   \"\n") << 3
                             << "[contact] web is empty";
  QTest::newRow("phone too wide for its slide")
      << QByteArray("[contact]\nphone=" + QByteArray(60, '8') + "\n") << 2 << "[contact] phone is too long";
  QTest::newRow("the first problem wins")
      << QByteArray("[contact]\nphne=1\n[exit]\n\xff\n") << 2 << "unknown key \"phne\"";
}

void KioskConfigTest::refusesBadFilesNamingTheLine() {
  QFETCH(QByteArray, text);
  QFETCH(int, line);
  QFETCH(QString, problem);
  // The arm64 check (tests/cross) hands these same files to both builds'
  // --check-config: one table of bad files, wherever it is read.
  if (const QString out = qEnvironmentVariable("KIOSK_BAD_SETTINGS_OUT"); !out.isEmpty()) {
    QString name = QString::fromUtf8(QTest::currentDataTag());
    // For example the row "header without ']'" becomes "header_without____". The check below fails
    // when a file of that name already exists, be it from another row or from an earlier run into
    // the same folder.
    name.replace(QRegularExpression("[^A-Za-z0-9.-]"), "_");
    const QString copy = QDir(out).filePath(name + ".conf");
    QVERIFY2(!QFile::exists(copy), qPrintable("two rows are both written as " + copy));
    testing_support::writeFile(copy, text);
  }
  QTemporaryDir dir;
  const QString path = writeFile(dir, text);
  const settings::KioskConfigLoad load = settings::loadKioskConfig(path, longerThanForty);
  QVERIFY(!load.config);
  // The position must open the message, as in "/tmp/x/kiosk.conf:2: ", and the wording follows it.
  // The last check keeps the message on one line.
  const QString prefix = QStringLiteral("%1:%2: ").arg(path).arg(line);
  QVERIFY2(load.error.startsWith(prefix), qPrintable(load.error));
  QVERIFY2(load.error.contains(problem), qPrintable(load.error));
  QVERIFY2(!load.error.contains('\n') && !load.error.contains('\r'), qPrintable(load.error));
}

// These paths fail before there is any text to parse, so the message carries the path without a
// line.
void KioskConfigTest::refusesWhatIsNoSettingsFile_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("problem");
  QTest::newRow("a folder") << "folder"
                            << "a folder, not a settings file";
  QTest::newRow("a pipe") << "fifo"
                          << "not a regular file";
  QTest::newRow("a dangling link") << "dangling"
                                   << "which does not exist";
  QTest::newRow("a huge file") << "huge"
                               << "larger than 64 KiB";
  // Unreadable even for root, which CI runs as.
  QTest::newRow("unreadable") << "unreadable"
                              << "the file cannot be read";
}

void KioskConfigTest::refusesWhatIsNoSettingsFile() {
  QFETCH(QString, kind);
  QFETCH(QString, problem);
  QTemporaryDir dir;
  QString path = dir.filePath("kiosk.conf");
  if (kind == "folder") QVERIFY(QDir().mkpath(path));
  // Nothing ever writes to this pipe. A loader that simply opened it for reading would wait
  // forever, so it has to notice the file type without blocking.
  if (kind == "fifo") QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  if (kind == "dangling") QVERIFY(QFile::link(dir.filePath("gone.conf"), path));
  // The filler alone is as long as the limit, so the header line puts the file 10 bytes over. A
  // row of ';' is a valid comment, which leaves the size as the one reason to refuse it.
  if (kind == "huge") writeFile(dir, "[contact]\n" + QByteArray(settings::kMaxConfigFileBytes, ';'));
  // Reading this file from its start fails for any user, since address 0 of a process is normally
  // not mapped.
  if (kind == "unreadable") path = "/proc/self/mem";
  const settings::KioskConfigLoad load = settings::loadKioskConfig(path);
  QVERIFY(!load.config);
  QVERIFY2(load.error.startsWith(path + ": "), qPrintable(load.error));
  QVERIFY2(load.error.contains(problem), qPrintable(load.error));
  QVERIFY2(!load.error.contains('\n'), qPrintable(load.error));
}

// An empty `warning` means that none may be given. The first row keeps the file private, so the
// built-in code is the sole cause of its warning.
void KioskConfigTest::warnsAboutTheBuiltInCodeAndReadableHashes_data() {
  QTest::addColumn<bool>("ownCode");
  QTest::addColumn<int>("mode");
  QTest::addColumn<QString>("warning");
  QTest::newRow("built-in code") << false << 0600 << "the built-in exit code is in use";
  QTest::newRow("own code, world-readable") << true << 0644 << "every user can read it";
  QTest::newRow("own code, as the package ships it") << true << 0640 << "";
  QTest::newRow("own code, owner only") << true << 0600 << "";
}

void KioskConfigTest::warnsAboutTheBuiltInCodeAndReadableHashes() {
  QFETCH(bool, ownCode);
  QFETCH(int, mode);
  QFETCH(QString, warning);
  QTemporaryDir dir;
  const QString path =
      writeFile(dir, ownCode ? "[exit]\ncodeHash=" + ownHash() + "\n" : "[contact]\nphone=1\n");
  // Setting the mode explicitly makes the row independent of the umask under which the file was
  // written.
  QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
  const settings::KioskConfigLoad load = settings::loadKioskConfig(path);
  QVERIFY2(load.config, qPrintable(load.error));
  const QStringList warnings = settings::kioskConfigWarnings(path, *load.config);
  if (warning.isEmpty()) {
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    return;
  }
  // Exactly one warning is expected, so one cause must not bring a second, unrelated warning with
  // it.
  QCOMPARE(warnings.size(), 1);
  QVERIFY2(warnings[0].contains(warning), qPrintable(warnings[0]));
  QVERIFY2(warnings[0].contains(path), qPrintable(warnings[0]));
  // The warning has to say that the built-in code is in use without spelling the code out.
  QVERIFY2(!warnings[0].contains("9513"), qPrintable(warnings[0]));
}

// `before` is the old file; in `after`, HASH stands for the new hash.
void KioskConfigTest::writerChangesOnlyTheHashLine_data() {
  // An empty `before` means that no file exists at all, so a row cannot describe a file of zero
  // bytes.
  QTest::addColumn<QByteArray>("before");
  QTest::addColumn<QByteArray>("after");
  QTest::newRow("no file") << QByteArray() << QByteArray("[exit]\ncodeHash=\"HASH\"\n");
  QTest::newRow("only a byte-order mark")
      << QByteArray("\xEF\xBB\xBF") << QByteArray("\xEF\xBB\xBF[exit]\ncodeHash=\"HASH\"\n");
  // The hash line is written anew: its indentation and the blanks around '=' go, and quotes are
  // added. Its CRLF, the comment after the header and all other lines stay byte for byte.
  QTest::newRow("replaces the hash in place")
      << "; mine\r\n[exit] ; the code\r\n  codeHash = " + QByteArray(settings::kDefaultExitCodeHash) +
             "\r\nwrongCodeLimit=5\r\n[contact]\r\nphone=1\r\n"
      << QByteArray(
             "; mine\r\n[exit] ; the "
             "code\r\ncodeHash=\"HASH\"\r\nwrongCodeLimit=5\r\n[contact]\r\nphone=1\r\n");
  // The key goes right after wrongCodeLimit and before the blank line, so the comment about the
  // contact texts stays with its own section. The last line had no line end and does not gain one.
  QTest::newRow("adds it after the section's last key, before its trailing comments")
      << QByteArray("[exit]\n; how many\nwrongCodeLimit=5\n\n; the contact texts\n[contact]\nphone=1")
      << QByteArray(
             "[exit]\n; how many\nwrongCodeLimit=5\ncodeHash=\"HASH\"\n\n; the contact "
             "texts\n[contact]\nphone=1");
  // The header is the last line and has no line end, so one must be added before the key can
  // follow. Both new line ends are CRLF, like those already in the file.
  QTest::newRow("adds it under an empty section, CRLF kept")
      << QByteArray("[contact]\r\nphone=1\r\n[exit]")
      << QByteArray("[contact]\r\nphone=1\r\n[exit]\r\ncodeHash=\"HASH\"\r\n");
  // Without an [exit] section the unfinished last line is ended first, then a blank line sets the
  // new section apart.
  QTest::newRow("adds the section at the end")
      << QByteArray("; the kiosk\n[contact]\nphone=1\n; end")
      << QByteArray("; the kiosk\n[contact]\nphone=1\n; end\n\n[exit]\ncodeHash=\"HASH\"\n");
}

void KioskConfigTest::writerChangesOnlyTheHashLine() {
  QFETCH(QByteArray, before);
  QFETCH(QByteArray, after);
  QTemporaryDir dir;
  // Without a file the writer gets a path in an existing folder and has to create the file itself.
  const QString path = before.isEmpty() ? dir.filePath("kiosk.conf") : writeFile(dir, before);
  QCOMPARE(settings::writeExitCodeHash(path, ownHash()), QString());
  // QFETCH gives a local copy, so replacing the mark here changes neither the table nor any other
  // row.
  QCOMPARE(readFile(path), after.replace(kHashMark, ownHash()));
  const settings::KioskConfigLoad load = settings::loadKioskConfig(path);
  QVERIFY2(load.config, qPrintable(load.error));
  QCOMPARE(load.config->exitCodeHash, ownHash());
}

void KioskConfigTest::writerReplacesTheFileInOneStepKeepingItsMode() {
  QTemporaryDir dir;
  const QByteArray old = "[contact]\nphone=1588-1234\n";
  const QString path = writeFile(dir, old);
  QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0640), 0);
  // Only root may give a file to another owner, so ownership is checked just when the test runs as
  // root. The ids need no matching accounts.
  const bool root = ::geteuid() == 0;
  constexpr uid_t kOwner = 4242;
  constexpr gid_t kGroup = 4343;
  if (root) QCOMPARE(::chown(QFile::encodeName(path).constData(), kOwner, kGroup), 0);
  // A hard link keeps the old inode: a rename leaves it untouched, a rewrite in place would not.
  const QString oldInode = dir.filePath("old-inode");
  QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(oldInode).constData()), 0);

  QCOMPARE(settings::writeExitCodeHash(path, ownHash()), QString());
  QCOMPARE(readFile(oldInode), old);
  const struct stat written = statOf(path);
  // A different inode under the old name shows that a new file was moved into place. A reader
  // therefore finds either the old text or the new one, never half of each.
  QVERIFY(written.st_ino != statOf(oldInode).st_ino);
  // The mask drops the file type bits and keeps the permissions. 0640 differs from the 0600 given
  // to a newly created file, so the mode must have been taken over from the old one.
  QCOMPARE(written.st_mode & 07777, mode_t(0640));
  if (root) {
    QCOMPARE(written.st_uid, kOwner);
    QCOMPARE(written.st_gid, kGroup);
  }
  // The listing includes hidden files, so a temporary file left behind by the writer would show
  // up.
  QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
           QStringList({"kiosk.conf", "old-inode"}));
}

void KioskConfigTest::writerCreatesAPrivateFile() {
  QTemporaryDir dir;
  // The folder must be made first, because the writer refuses a path whose folder does not exist.
  QVERIFY(QDir(dir.path()).mkdir("taviro-kiosk"));
  const QString path = dir.filePath("taviro-kiosk/kiosk.conf");
  const mode_t oldMask = ::umask(0);  // the widest umask must not widen the file
  QCOMPARE(settings::writeExitCodeHash(path, ownHash()), QString());
  ::umask(oldMask);
  QCOMPARE(statOf(path).st_mode & 07777, mode_t(0600));
  QCOMPARE(
      QDir(dir.filePath("taviro-kiosk")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
      QStringList({"kiosk.conf"}));
  const settings::KioskConfigLoad load = settings::loadKioskConfig(path);
  QVERIFY2(load.config, qPrintable(load.error));
  QVERIFY(settings::exitCodeMatchesHash("2468", load.config->exitCodeHash));
  QVERIFY(!settings::exitCodeMatchesHash("9513", load.config->exitCodeHash));
}

void KioskConfigTest::writerReplacesAHandWrittenCode() {
  // Fixing a code written in the clear is what the tool is for.
  QTemporaryDir dir;
  const QString path = writeFile(dir, "[exit]\ncodeHash=2580\n");
  // The loader turns this file down, so the writer cannot demand that a file load before it
  // touches it. It still refuses files with other mistakes, as writerRefuses() shows.
  QVERIFY(!settings::loadKioskConfig(path).config);
  QCOMPARE(settings::writeExitCodeHash(path, ownHash()), QString());
  QCOMPARE(readFile(path), "[exit]\ncodeHash=\"" + ownHash() + "\"\n");
}

// `kind` selects how the test sets up the path, and `text` is the file's content where there is
// one. A refused write must leave that content and the folder as they were.
void KioskConfigTest::writerRefuses_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<QString>("problem");
  QTest::newRow("not a hash") << "clear code" << QByteArray("[contact]\nphone=1\n")
                              << "refusing to write an invalid hash";
  // The mistake comes after the [exit] section, where the hash would go, so the writer has to
  // check the whole file before it changes anything.
  QTest::newRow("a malformed file") << "file" << QByteArray("[exit]\nwrongCodeLimit=2\n[contact\n")
                                    << "kiosk.conf:3: a section header without its closing ']'";
  QTest::newRow("a misspelt key") << "file" << QByteArray("[contact]\nphone=1\nwbe=x\n")
                                  << "kiosk.conf:3: unknown key";
  QTest::newRow("a file that is not UTF-8")
      << "file" << QByteArray("; caf\xe9\n") << "kiosk.conf:1: bytes that are not";
  QTest::newRow("a folder where the file goes")
      << "folder" << QByteArray() << "a folder, not a settings file";
  QTest::newRow("a file where a folder goes") << "under a file" << QByteArray() << "plain is not a folder";
  // A mistyped folder is never created.
  QTest::newRow("a folder that is not there")
      << "missing folder" << QByteArray() << QStringLiteral("the folder %1/taviro-kiosk does not exist");
  // Even root cannot create a file in /proc or read /proc/self/mem.
  QTest::newRow("a folder nobody can write") << "proc" << QByteArray() << "cannot create a file in /proc";
  QTest::newRow("a file nobody can read") << "unreadable" << QByteArray() << "the file cannot be read";
}

void KioskConfigTest::writerRefuses() {
  QFETCH(QString, kind);
  QFETCH(QByteArray, text);
  QFETCH(QString, problem);
  QTemporaryDir dir;
  QString path = dir.filePath("kiosk.conf");
  if (kind == "file" || kind == "clear code") writeFile(dir, text);
  if (kind == "folder") QVERIFY(QDir().mkpath(path));
  if (kind == "under a file") path = writeFile(dir, "", "plain") + "/kiosk.conf";
  if (kind == "missing folder") {
    path = dir.filePath("taviro-kiosk/kiosk.conf");
    // The temporary folder's name is not known while the table is filled, so the row leaves a %1
    // that is filled in here.
    problem = problem.arg(dir.path());
  }
  if (kind == "proc") path = "/proc/taviro-kiosk-test.conf";
  if (kind == "unreadable") path = "/proc/self/mem";
  // Taken after the setup and before the write, so that the same listing afterwards reveals any
  // file or folder the refused attempt made.
  const QStringList listing =
      QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

  const QString error =
      settings::writeExitCodeHash(path, kind == "clear code" ? QByteArray("9513") : ownHash());
  QVERIFY2(error.contains(problem), qPrintable(error));
  QVERIFY2(!error.contains('\n'), qPrintable(error));
  QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), listing);
  // Rows without text have no file content to compare.
  if (!text.isEmpty()) QCOMPARE(readFile(path), text);
  QVERIFY(!QFileInfo::exists("/proc/taviro-kiosk-test.conf"));
}

void KioskConfigTest::exampleFileLoadsAndTakesAHash() {
  // The package ships it as the conffile: it must load, and the tool must keep its comments.
  QTemporaryDir dir;
  const QByteArray example = readFile(QFINDTESTDATA("../../packaging/kiosk.conf.example"));
  QVERIFY(example.contains("codeHash"));
  const QString path = writeFile(dir, example);
  const settings::KioskConfigLoad before = settings::loadKioskConfig(path);
  QVERIFY2(before.config, qPrintable(before.error));
  // The example loads with the built-in hash. Together with the size check below, this holds the
  // example to an [exit] section whose codeHash line is commented out.
  QCOMPARE(before.config->exitCodeHash, QByteArray(settings::kDefaultExitCodeHash));
  QCOMPARE(settings::writeExitCodeHash(path, ownHash()), QString());
  const QByteArray written = readFile(path);
  // The file may grow by exactly one line: the 12 bytes of codeHash="" with its line end, plus the
  // hash. If the writer replaced a line or added a header, the sum would be different.
  QCOMPARE(written.size(), example.size() + QByteArray("codeHash=\"\"\n").size() + ownHash().size());
  // Each old line must still be there; empty ones tell nothing and are let through. With the size
  // fixed above, no comment can have been dropped or reworded.
  for (const QByteArray& line : example.split('\n'))
    QVERIFY2(written.contains(line + '\n') || line.isEmpty(), line.constData());
  const settings::KioskConfigLoad after = settings::loadKioskConfig(path);
  QVERIFY2(after.config, qPrintable(after.error));
  QCOMPARE(after.config->exitCodeHash, ownHash());
}

// Accepted codes are one to eight ASCII digits. Leading zeros count towards the length, since the
// code is text and not a number.
void KioskConfigTest::exitCodeRules_data() {
  QTest::addColumn<QString>("code");
  QTest::addColumn<bool>("accepted");
  QTest::newRow("empty") << "" << false;
  QTest::newRow("letter") << "12a" << false;
  QTest::newRow("nine digits") << "123456789" << false;
  QTest::newRow("space") << "12 34" << false;
  // These are Arabic-Indic digits, which QChar::isDigit() accepts, so the rule needs a test for
  // '0' to '9' itself.
  QTest::newRow("non-ASCII digit") << QStringLiteral("١٢٣") << false;
  QTest::newRow("one digit") << "0" << true;
  QTest::newRow("eight digits with leading zeros") << "00001234" << true;
}

void KioskConfigTest::exitCodeRules() {
  QFETCH(QString, code);
  QFETCH(bool, accepted);
  QCOMPARE(settings::exitCodeProblem(code).isEmpty(), accepted);
}

// The steps build on each other: a user file is added, then the lookup is repeated without the XDG
// folder, then a file is put under .config.
void KioskConfigTest::userFileWinsOnlyWhenItExists() {
  QTemporaryDir dir;
  const QString xdg = dir.filePath("xdg");
  QCOMPARE(settings::locateKioskConfig(xdg, dir.path()), settings::kSystemConfigPath);
  QDir().mkpath(xdg + "/taviro-kiosk");
  // The file is empty, so its mere existence decides the choice; whether it holds usable settings
  // is left to the loader.
  writeFile(dir, "", "xdg/taviro-kiosk/kiosk.conf");
  QCOMPARE(settings::locateKioskConfig(xdg, dir.path()), xdg + "/taviro-kiosk/kiosk.conf");
  // Without XDG_CONFIG_HOME the user's file lives under ~/.config.
  QCOMPARE(settings::locateKioskConfig({}, dir.path()), settings::kSystemConfigPath);
  QDir().mkpath(dir.filePath(".config/taviro-kiosk"));
  writeFile(dir, "", ".config/taviro-kiosk/kiosk.conf");
  // The file under xdg still exists here, but with no XDG folder passed in it must not be
  // considered.
  QCOMPARE(settings::locateKioskConfig({}, dir.path()), dir.filePath(".config/taviro-kiosk/kiosk.conf"));
}

KIOSK_TEST_MAIN(KioskConfigTest)

}  // namespace settings_kiosk_config_test

#include "kiosk_config_test.moc"
