/*
 * Checks exit codes against files in a temporary folder and looks at the reply, the logged events
 * and the mark left for an accepted code. The time of each check is passed in as a number of
 * milliseconds, so waits of up to fifteen minutes are tested without sleeping. The checker keeps
 * the count of wrong codes between calls, which makes the order and times of the checks in a test
 * matter. The last tests cover the text protocol: which request lines are accepted, and that
 * replies survive being written and parsed.
 */
#include "exit_check/accepted_mark.h"
#include "exit_check/exit_code_checker.h"
#include "exit_check/exit_check_protocol.h"
#include "settings/exit_code_setting.h"
#include "support/recording_event_log.h"
#include "support/test_registry.h"

#include <QTemporaryDir>
#include <QtTest>

namespace exit_check_exit_code_checker_test {

using exit_check::ExitCheckReply;
using exit_check::ExitCodeChecker;
using exit_check::ExitEventKind;
using Kind = ExitCheckReply::Kind;

namespace {

// The result is dereferenced without a test, so pass only codes that hashExitCode can hash.
QByteArray hashOf(const char* code) { return *settings::hashExitCode(QString::fromLatin1(code)); }

// A temporary /etc/taviro-kiosk with what a test writes into it.
struct Folder {
  QTemporaryDir dir;
  QString secret() const { return dir.filePath("exit-code"); }
  QString config() const { return dir.filePath("kiosk.conf"); }
  // Replaces the whole file. The QFile closes at the end of the call, so a check made afterwards
  // reads the complete contents. A failed open ends this helper only; the calling test runs on.
  void write(const QString& path, const QByteArray& bytes) const {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }
};

}  // namespace

class ExitCodeCheckerTest : public QObject {
  Q_OBJECT

 private slots:
  void hashComesFromTheFirstFileThatHasOne_data();
  void hashComesFromTheFirstFileThatHasOne();
  void newCodeAppliesAtTheNextCheck();
  void onlyAnAcceptedCodeIsMarked();
  void aCodeThatCannotBeMarkedIsNotAccepted();
  void floorWaitsEvenWithoutALimit();
  void deployerLimitWaitsFromItsOwnCount();
  void linesCountButNeverShowTheDigits();
  void requestsAreStrict_data();
  void requestsAreStrict();
  void repliesReadBack_data();
  void repliesReadBack();
};

void ExitCodeCheckerTest::hashComesFromTheFirstFileThatHasOne_data() {
  // What the secret file and kiosk.conf hold (null: no such file), and which
  // codes then open the kiosk; none accepted means the check failed closed.
  QTest::addColumn<QByteArray>("secret");
  QTest::addColumn<QByteArray>("config");
  QTest::addColumn<QString>("accepted");  // "" when none is
  QTest::addColumn<bool>("fails");
  // Written with spaces around the equals sign, while the settings file below has none, so the
  // rows cover both spellings.
  const QByteArray secret2468 = "[exit]\ncodeHash = " + hashOf("2468") + "\n";
  const QByteArray config1357 = "[exit]\ncodeHash=" + hashOf("1357") + "\nwrongCodeLimit=0\n";
  QTest::newRow("the secret file wins") << secret2468 << config1357 << "2468" << false;
  QTest::newRow("no secret file: the settings file's (an older box)")
      << QByteArray() << config1357 << "1357" << false;
  // A settings file that exists but has no hash counts the same as a missing one, unlike the
  // secret file, which fails in that case.
  QTest::newRow("neither holds one: the built-in code")
      << QByteArray() << QByteArray("[contact]\nphone=1\n") << "9513" << false;
  QTest::newRow("no file at all: the built-in code") << QByteArray() << QByteArray() << "9513" << false;
  QTest::newRow("a garbled secret file fails closed, no fallback")
      << QByteArray("[exit]\ncodeHash = not-a-hash\n") << config1357 << "" << true;
  QTest::newRow("a secret file without a hash fails closed")
      << QByteArray("[exit]\n") << config1357 << "" << true;
  // The hash itself is valid here; the additional section alone is enough to refuse the file.
  QTest::newRow("a secret file with another key fails closed")
      << QByteArray(secret2468 + "[contact]\nphone=1\n") << config1357 << "" << true;
  // The length is given because the bytes begin with a NUL, at which a plain C string would end.
  QTest::newRow("binary garbage fails closed") << QByteArray("\x00\xff\xfe", 3) << QByteArray() << "" << true;
}

void ExitCodeCheckerTest::hashComesFromTheFirstFileThatHasOne() {
  QFETCH(QByteArray, secret);
  QFETCH(QByteArray, config);
  QFETCH(QString, accepted);
  QFETCH(bool, fails);
  Folder folder;
  // Null and empty differ here: a null array leaves the file out, while an empty one would create
  // an empty file.
  if (!secret.isNull()) folder.write(folder.secret(), secret);
  if (!config.isNull()) folder.write(folder.config(), config);
  testing_support::RecordingEventLog log;
  ExitCodeChecker checker(folder.secret(), folder.config(), log);
  // All three codes go to one checker at time 0. At most three wrong ones in a row stay below the
  // floor limit, so no wait gets in the way of the expected kinds.
  for (const char* code : {"2468", "1357", "9513"}) {
    const ExitCheckReply reply = checker.check(QString::fromLatin1(code), 0);
    // Comparing with a QString compares the text, not the pointer. In the failing rows even the
    // built-in code must give Failed.
    const Kind expected = fails ? Kind::Failed : code == accepted ? Kind::Accepted : Kind::Wrong;
    QVERIFY2(reply.kind == expected, code);
  }
  if (fails) {
    // One event for each of the three codes: a failed check is logged every time, not just the
    // first.
    QCOMPARE(log.kinds(), QList<ExitEventKind>(3, ExitEventKind::CheckFailed));
    // The detail has to name the file at fault, so that whoever reads the log knows which one to
    // look at.
    QVERIFY2(log.events.first().detail.contains(folder.secret()), qPrintable(log.events.first().detail));
  }
}

// One checker is used throughout, so this fails if the hash is read once and kept. Before the
// write the built-in code applies and 2468 is wrong; after it 2468 is accepted and the built-in
// code is wrong.
void ExitCodeCheckerTest::newCodeAppliesAtTheNextCheck() {
  Folder folder;
  testing_support::RecordingEventLog log;
  ExitCodeChecker checker(folder.secret(), folder.config(), log);
  QCOMPARE(checker.check("2468", 0).kind, Kind::Wrong);
  folder.write(folder.secret(), "[exit]\ncodeHash=" + hashOf("2468") + "\n");
  QCOMPARE(checker.check("2468", 10).kind, Kind::Accepted);
  QCOMPARE(checker.check("9513", 20).kind, Kind::Wrong);
}

void ExitCodeCheckerTest::onlyAnAcceptedCodeIsMarked() {
  Folder folder;
  testing_support::RecordingEventLog log;
  ExitCodeChecker checker(folder.secret(), folder.config(), log);
  const QString mark = folder.dir.filePath("accepted");
  checker.setAcceptedMark(mark);
  QCOMPARE(checker.check("1111", 0).kind, Kind::Wrong);
  QVERIFY(!QFile::exists(mark));
  // Taken before the check, so that the marked time can be bracketed between this reading and one
  // taken afterwards. The millisecond of slack on both sides allows for rounding in the written
  // number.
  const double before = exit_check::bootClockSeconds();
  QCOMPARE(checker.check("9513", 10).kind, Kind::Accepted);
  QFile file(mark);
  QVERIFY(file.open(QIODevice::ReadOnly));
  bool number = false;
  const double marked = file.readAll().trimmed().toDouble(&number);
  QVERIFY(number);
  // The boot clock's reading at the check, which the session's helper holds against /proc/uptime.
  QVERIFY2(marked >= before - 0.001 && marked <= exit_check::bootClockSeconds() + 0.001,
           qPrintable(QString::number(marked)));
}

// Opening a file does not create its parent folder, so the mark cannot be written. The code is
// right, yet the reply must be Failed, and the log must name the path.
void ExitCodeCheckerTest::aCodeThatCannotBeMarkedIsNotAccepted() {
  Folder folder;
  testing_support::RecordingEventLog log;
  ExitCodeChecker checker(folder.secret(), folder.config(), log);
  checker.setAcceptedMark(folder.dir.filePath("no-such-folder/accepted"));
  QCOMPARE(checker.check("9513", 0).kind, Kind::Failed);
  QCOMPARE(log.kinds(), QList<ExitEventKind>{ExitEventKind::CheckFailed});
  QVERIFY2(log.events.first().detail.contains("no-such-folder/accepted"), qPrintable(log.events.first().detail));
}

// A wrongCodeLimit of 0 switches off the deployer's limit, but the built-in floor still applies.
// The test walks through the whole series of waits, then checks that an accepted code resets it.
void ExitCodeCheckerTest::floorWaitsEvenWithoutALimit() {
  Folder folder;
  folder.write(folder.config(), "[exit]\nwrongCodeLimit=0\n");
  testing_support::RecordingEventLog log;
  ExitCodeChecker checker(folder.secret(), folder.config(), log);
  double now = 0;
  // Starts at 1 and stops one short of the limit, so these wrong codes are counted but cost no
  // wait.
  for (int i = 1; i < ExitCodeChecker::kFloorLimit; ++i) {
    const ExitCheckReply reply = checker.check("1111", now += 10);
    QCOMPARE(reply.kind, Kind::Wrong);
    QCOMPARE(reply.wrongInRow, i);
    QCOMPARE(reply.waitMs, 0);
  }
  // The limit-th wrong code starts the first wait; the next ones double it.
  QList<int> waits;
  for (int i = 0; i < 12; ++i) {
    ExitCheckReply reply = checker.check("1111", now);
    QCOMPARE(reply.kind, Kind::Wrong);
    waits << reply.waitMs;
    // Checked during the wait: not even the right code gets through, nor counts.
    reply = checker.check("9513", now + reply.waitMs - 1);
    // One millisecond before the end, the reply gives the time still left, not the full wait.
    QCOMPARE(reply.kind, Kind::Wait);
    QCOMPARE(reply.waitMs, 1);
    // Moves to the exact end of the wait. The next pass checks at that moment, so the end itself
    // must already be open.
    now += waits.last();
  }
  // Ten values double from 1000 to 512000; the next would be 1024000, so it is capped at 900000
  // and stays there.
  QCOMPARE(waits,
           (QList<int>{1000, 2000, 4000, 8000, 16000, 32000, 64000, 128000, 256000, 512000, 900000, 900000}));
  // The first loop adds the limit less one and the second adds 12, which makes the limit plus 11.
  // The twelve checks made during waits add nothing.
  QCOMPARE(checker.wrongInRow(), ExitCodeChecker::kFloorLimit + 11);
  // The right code after the wait starts the count again.
  QCOMPARE(checker.check("9513", now).kind, Kind::Accepted);
  // A count of 1 and no wait show that both the row of wrong codes and the doubled wait were
  // cleared.
  const ExitCheckReply after = checker.check("1111", now + 1);
  QCOMPARE(after.wrongInRow, 1);
  QCOMPARE(after.waitMs, 0);
}

// With a limit of 3, the first two wrong codes are free and the third starts a wait, well before
// the floor would. The right code one millisecond later is held back like any other.
void ExitCodeCheckerTest::deployerLimitWaitsFromItsOwnCount() {
  Folder folder;
  folder.write(folder.config(), "[exit]\nwrongCodeLimit=3\n");
  testing_support::RecordingEventLog log;
  ExitCodeChecker checker(folder.secret(), folder.config(), log);
  QCOMPARE(checker.check("1", 0).waitMs, 0);
  QCOMPARE(checker.check("2", 1).waitMs, 0);
  QCOMPARE(checker.check("3", 2).waitMs, exit_check::WrongCodeThrottle::kFirstWaitMs);
  QCOMPARE(checker.check("9513", 3).kind, Kind::Wait);
}

void ExitCodeCheckerTest::linesCountButNeverShowTheDigits() {
  Folder folder;
  folder.write(folder.secret(), "[exit]\ncodeHash=" + hashOf("24681357") + "\n");
  testing_support::RecordingEventLog log;
  ExitCodeChecker checker(folder.secret(), folder.config(), log);
  double now = 0;
  // The codes are checked at 1, 2 and so on up to the limit, so with a limit of ten the last comes
  // at 10 and its wait of 1000 ends at 1010.
  for (int i = 0; i < ExitCodeChecker::kFloorLimit; ++i) checker.check("86421357", now += 1);
  checker.check("24681357", now + 1);  // held back by the wait
  // This is 2010, past the end of the wait, so the code is accepted. The check above did not move
  // the clock, as its sum is not stored.
  checker.check("24681357", now + 2000);
  // One event for each wrong code, one for the check held back and one for the accepted code.
  QCOMPARE(log.events.size(), ExitCodeChecker::kFloorLimit + 2);
  const exit_check::ExitEvent& last = log.events[ExitCodeChecker::kFloorLimit - 1];
  QCOMPARE(last.kind, ExitEventKind::WrongCode);
  QCOMPARE(last.wrongInRow, ExitCodeChecker::kFloorLimit);
  QCOMPARE(last.waitMs, ExitCodeChecker::kFloorFirstWaitMs);
  // The number is spelled out, so changing the floor limit means changing this line too.
  QVERIFY(exit_check::eventFields(last).contains("TAVIRO_WRONG_IN_ROW=10"));
  QVERIFY(exit_check::eventFields(last).contains("TAVIRO_EVENT=exit-wrong-code"));
  QCOMPARE(log.events[ExitCodeChecker::kFloorLimit].kind, ExitEventKind::CallerWaits);
  QCOMPARE(log.events.last().kind, ExitEventKind::CodeAccepted);
  const QByteArray all = log.everything();
  // The first halves of both codes are looked for as well, so a log that shows only part of a code
  // also fails.
  for (const char* digits : {"86421357", "24681357", "8642", "2468"}) QVERIFY2(!all.contains(digits), all);
}

void ExitCodeCheckerTest::requestsAreStrict_data() {
  QTest::addColumn<QByteArray>("line");
  QTest::addColumn<QString>("code");  // empty: refused
  QTest::newRow("one digit") << QByteArray("CHECK 0") << "0";
  QTest::newRow("eight digits") << QByteArray("CHECK 12345678") << "12345678";
  QTest::newRow("nine digits") << QByteArray("CHECK 123456789") << "";
  QTest::newRow("no code") << QByteArray("CHECK ") << "";
  QTest::newRow("a letter") << QByteArray("CHECK 12a4") << "";
  QTest::newRow("a space after") << QByteArray("CHECK 1234 ") << "";
  QTest::newRow("a carriage return") << QByteArray("CHECK 1234\r") << "";
  // The literal is split after the NUL because the digits that follow would otherwise be read as
  // part of the octal escape.
  QTest::newRow("a NUL") << QByteArray(
                                "CHECK 12\0"
                                "34",
                                10)
                         << "";
  // Unicode counts these as digits, so a check by character class such as QChar::isDigit would let
  // them through; only ASCII 0 to 9 may pass.
  QTest::newRow("Arabic-Indic digits") << QString("CHECK ١٢٣").toUtf8() << "";
  QTest::newRow("lower case") << QByteArray("check 1234") << "";
  QTest::newRow("another verb") << QByteArray("RESET 1234") << "";
}

void ExitCodeCheckerTest::requestsAreStrict() {
  QFETCH(QByteArray, line);
  QFETCH(QString, code);
  const std::optional<QString> parsed = exit_check::parseCheckRequest(line);
  // A refused line gives no value, which value_or turns into the empty string that the table uses
  // for refusal.
  QCOMPARE(parsed.value_or(QString()), code);
  // For accepted lines the writer must produce the same bytes plus the newline, which the parser
  // expects to be already removed.
  if (!code.isEmpty()) QCOMPARE(exit_check::checkRequest(code), line + '\n');
}

void ExitCodeCheckerTest::repliesReadBack_data() {
  QTest::addColumn<QByteArray>("line");
  QTest::addColumn<int>("kind");  // -1: not a reply
  QTest::addColumn<int>("wrongInRow");
  QTest::addColumn<int>("waitMs");
  QTest::newRow("OK") << QByteArray("OK") << int(Kind::Accepted) << 0 << 0;
  QTest::newRow("WRONG") << QByteArray("WRONG 3 0") << int(Kind::Wrong) << 3 << 0;
  QTest::newRow("WRONG that starts a wait") << QByteArray("WRONG 10 1000") << int(Kind::Wrong) << 10 << 1000;
  // A WAIT line carries no count, so the parsed reply leaves wrongInRow at 0.
  QTest::newRow("WAIT") << QByteArray("WAIT 250") << int(Kind::Wait) << 0 << 250;
  QTest::newRow("ERROR") << QByteArray("ERROR") << int(Kind::Failed) << 0 << 0;
  // BAD and ERROR both read back as Failed, so the caller cannot tell a refused request from a
  // failed check by the kind.
  QTest::newRow("BAD") << QByteArray("BAD") << int(Kind::Failed) << 0 << 0;
  QTest::newRow("WRONG without a wait") << QByteArray("WRONG 3") << -1 << 0 << 0;
  QTest::newRow("negative wait") << QByteArray("WAIT -5") << -1 << 0 << 0;
  // Trailing text spoils even a known word, so the line is refused instead of being read as an
  // acceptance.
  QTest::newRow("OK with more") << QByteArray("OK 1") << -1 << 0 << 0;
  QTest::newRow("empty") << QByteArray() << -1 << 0 << 0;
}

void ExitCodeCheckerTest::repliesReadBack() {
  QFETCH(QByteArray, line);
  QFETCH(int, kind);
  QFETCH(int, wrongInRow);
  QFETCH(int, waitMs);
  const std::optional<ExitCheckReply> reply = exit_check::parseReplyLine(line);
  QCOMPARE(reply.has_value(), kind >= 0);
  // The rows that are not replies end here, as there are no fields to compare.
  if (!reply) return;
  QCOMPARE(int(reply->kind), kind);
  QCOMPARE(reply->wrongInRow, wrongInRow);
  QCOMPARE(reply->waitMs, waitMs);
  // What the checker writes reads back the same (BAD is never written).
  if (line != "BAD") QCOMPARE(exit_check::replyLine(*reply), line + '\n');
}

KIOSK_TEST_APPLESS_MAIN(ExitCodeCheckerTest)

}  // namespace exit_check_exit_code_checker_test

#include "exit_code_checker_test.moc"
