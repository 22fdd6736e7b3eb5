// Random mutations of valid settings files: every one either loads or is
// refused with exactly one line that names the file and a line it has,
// nothing crashes, and loading writes nothing. KIOSK_FUZZ_SEED repeats (or
// varies) a run; the seed is printed either way.

#include "settings/exit_code_setting.h"
#include "settings/kiosk_config.h"
#include "support/file_bytes.h"
#include "support/test_registry.h"

#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace settings_kiosk_config_fuzz_test {

using testing_support::readFile;
using testing_support::writeFile;

namespace {

constexpr int kMutations = 10000;
// The writer hashes nothing but fsyncs; every 20th mutation tries it.
constexpr int kWriterEvery = 20;
constexpr quint32 kDefaultSeed = 20261215;
constexpr int kMaxOperations = 3;
constexpr int kMaxJunkBytes = 16;
// What the writer stores: the hash of 2580.
constexpr char kWrittenHash[] =
    "$argon2id$v=19$m=4096,t=3,p=1$fXJ6CBaNHFnQjt4ge4fngg$iTL8wW1sYxxAW2orEXxffWfmaKTenHLkblIlAfw0ClQ";

const QList<QByteArray> kTokens{"[",
                                "]",
                                "=",
                                "\"",
                                ";",
                                "#",
                                "\r",
                                "\n",
                                "\t",
                                " ",
                                "\xEF\xBB\xBF",
                                "\xC3",
                                "\xE2\x82",
                                "[exit]\n",
                                "[contact]\n",
                                "codeHash=x\n",
                                "phone=1\n"};

// Names, sizes, modes and change times of everything in the folder.
QStringList listing(const QString& folder) {
  QStringList entries;
  for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
    struct stat info {};
    ::lstat(QFile::encodeName(folder + '/' + name).constData(), &info);
    entries << QStringLiteral("%1 %2 %3 %4.%5")
                   .arg(name)
                   .arg(info.st_size)
                   .arg(info.st_mode, 0, 8)
                   .arg(info.st_ctim.tv_sec)
                   .arg(info.st_ctim.tv_nsec);
  }
  return entries;
}

int lineCount(const QByteArray& bytes) {
  if (bytes.isEmpty()) return 0;
  return int(bytes.count('\n')) + (bytes.endsWith('\n') ? 0 : 1);
}

QList<QByteArray> lines(const QByteArray& bytes) {
  QList<QByteArray> result = bytes.split('\n');
  if (result.size() > 1 && result.last().isEmpty()) result.removeLast();
  return result;
}

QByteArray joined(const QList<QByteArray>& parts) { return parts.join('\n') + '\n'; }

class Mutator {
 public:
  explicit Mutator(quint32 seed) : _random(seed) {}

  QByteArray mutate(QByteArray bytes) {
    const int operations = 1 + int(_random.bounded(kMaxOperations));
    for (int i = 0; i < operations; ++i) bytes = once(bytes);
    return bytes;
  }

  int pick(int size) { return size <= 0 ? 0 : int(_random.bounded(size)); }

 private:
  QByteArray once(QByteArray bytes) {
    switch (_random.bounded(6)) {
      case 0:  // flip bits of one byte
        if (!bytes.isEmpty()) bytes[pick(int(bytes.size()))] ^= char(1 + _random.bounded(255));
        return bytes;
      case 1: {  // cut a line
        QList<QByteArray> parts = lines(bytes);
        parts.removeAt(pick(int(parts.size())));
        return joined(parts);
      }
      case 2: {  // repeat a line, here or elsewhere
        QList<QByteArray> parts = lines(bytes);
        const QByteArray line = parts.value(pick(int(parts.size())));
        parts.insert(pick(int(parts.size()) + 1), line);
        return joined(parts);
      }
      case 3:  // cut the file off
        return bytes.left(pick(int(bytes.size()) + 1));
      case 4: {  // binary junk
        QByteArray junk(1 + pick(kMaxJunkBytes), '\0');
        for (char& c : junk) c = char(_random.bounded(256));
        return bytes.insert(pick(int(bytes.size()) + 1), junk);
      }
      default:  // a piece of INI or UTF-8 where it does not belong
        return bytes.insert(pick(int(bytes.size()) + 1), kTokens[pick(int(kTokens.size()))]);
    }
  }

  QRandomGenerator _random;
};

}  // namespace

class KioskConfigFuzzTest : public QObject {
  Q_OBJECT

 private slots:
  void mutatedFilesLoadOrGiveOneLine();
};

void KioskConfigFuzzTest::mutatedFilesLoadOrGiveOneLine() {
  bool seeded = false;
  const quint32 fromEnvironment = qEnvironmentVariable("KIOSK_FUZZ_SEED").toUInt(&seeded);
  const quint32 seed = seeded ? fromEnvironment : kDefaultSeed;
  qInfo("seed %u (KIOSK_FUZZ_SEED=%u repeats this run)", seed, seed);

  // Fixed hashes (a fresh one has a random salt) keep a seed's run the same.
  const QByteArray hash(kWrittenHash);
  const QByteArray full = "[exit]\ncodeHash=\"" + QByteArray(settings::kDefaultExitCodeHash) +
                          "\"\nwrongCodeLimit=12\n\n; contact\n[contact]\nphone = 02-555-0100\nweb = " +
                          QStringLiteral("kiosk.example.kr/문의").toUtf8() + "\n[display]\ncursor=shown\n";
  QByteArray edited = "\xEF\xBB\xBF# edited elsewhere\r\n" + full;
  edited.replace("\n", "\r\n").replace("\r\r\n", "\r\n");
  const QByteArray example = readFile(QFINDTESTDATA("../../packaging/kiosk.conf.example"));
  QVERIFY(!example.isEmpty());
  const QList<QByteArray> corpus{full, edited, example};

  // In memory where the system has it: the writer's fsync on a busy disk
  // would take most of the run's time and test nothing more.
  QTemporaryDir dir(QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm/kiosk-fuzz-XXXXXX") : QString());
  QVERIFY(dir.isValid());
  const QString path = dir.filePath("kiosk.conf");
  const QRegularExpression located("^" + QRegularExpression::escape(path) + "(?::(\\d+))?: \\S");
  Mutator mutator(seed);
  int loaded = 0, refused = 0, written = 0;
  for (int i = 0; i < kMutations; ++i) {
    const QByteArray bytes = mutator.mutate(corpus[mutator.pick(int(corpus.size()))]);
    writeFile(path, bytes);
    const QStringList before = listing(dir.path());
    const auto context = [&] {
      return QStringLiteral("mutation %1 of seed %2: %3").arg(i).arg(seed).arg(bytes.toPercentEncoding());
    };

    const settings::KioskConfigLoad load = settings::loadKioskConfig(path);
    QVERIFY2(load.config.has_value() == load.error.isEmpty(), qPrintable(context()));
    QCOMPARE(listing(dir.path()), before);
    QCOMPARE(readFile(path), bytes);
    if (load.config) {
      ++loaded;
    } else {
      ++refused;
      const QRegularExpressionMatch match = located.match(load.error);
      QVERIFY2(match.hasMatch(), qPrintable(load.error + " / " + context()));
      QVERIFY2(!load.error.contains('\n') && !load.error.contains('\r'), qPrintable(context()));
      const int line = match.captured(1).toInt();
      QVERIFY2(match.captured(1).isEmpty() || (line >= 1 && line <= lineCount(bytes)),
               qPrintable(load.error + " / " + context()));
    }

    if (i % kWriterEvery != 0) continue;
    // The writer either leaves a file the kiosk loads with the new hash, or nothing changed.
    const QString error = settings::writeExitCodeHash(path, hash);
    if (error.isEmpty()) {
      ++written;
      const settings::KioskConfigLoad after = settings::loadKioskConfig(path);
      QVERIFY2(after.config, qPrintable(after.error + " / " + context()));
      QCOMPARE(after.config->exitCodeHash, hash);
    } else {
      QVERIFY2(!error.contains('\n'), qPrintable(context()));
      QCOMPARE(readFile(path), bytes);
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kiosk.conf"});
  }
  qInfo("%d mutations: %d loaded, %d refused; the writer updated %d of %d", kMutations, loaded, refused,
        written, kMutations / kWriterEvery);
  // Both roads must have been taken many times, or the mutations test little.
  QVERIFY(loaded > kMutations / 100);
  QVERIFY(refused > kMutations / 2);
}

KIOSK_TEST_MAIN(KioskConfigFuzzTest)

}  // namespace settings_kiosk_config_fuzz_test

#include "kiosk_config_fuzz_test.moc"
