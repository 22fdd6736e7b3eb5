/*
 * Turns the settings file into a checked KioskConfig, finds the exit code hash to verify against,
 * and stores a new hash. The load, the lookup and the write share one path: readSettingsFile()
 * fetches the bytes, IniDocument splits them into items, and readDocument() checks each item
 * against schema() and hands it to valueProblem(), which fills the config. Helpers named
 * ...Problem return an empty string when all is well, and the first message stops the work, so a
 * half-filled config is dropped, not returned. Writing repeats the read on its own output before
 * saveAtomically() replaces the file.
 */
#include "settings/kiosk_config.h"

#include "settings/exit_code_setting.h"
#include "settings/ini_document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <variant>

namespace settings {

namespace {

const QString kExitSection = QStringLiteral("exit");
const QString kCodeHashKey = QStringLiteral("codeHash");
const QString kWrongCodeLimitKey = QStringLiteral("wrongCodeLimit");
const QString kContactSection = QStringLiteral("contact");
const QString kPhoneKey = QStringLiteral("phone");
const QString kWebKey = QStringLiteral("web");
const QString kDisplaySection = QStringLiteral("display");
const QString kCursorKey = QStringLiteral("cursor");
const QString kScaleKey = QStringLiteral("scale");
const QString kRotateKey = QStringLiteral("rotate");
const QString kHoursSection = QStringLiteral("hours");
constexpr mode_t kNewFileMode = 0600;
// st_mode also carries the file type, so this mask keeps just the permission, set-ID and sticky
// bits that fchmod() takes.
constexpr mode_t kModeBits = 07777;

struct SectionKeys {
  QString section;
  QStringList keys;
};

QStringList weekdayKeys() {
  QStringList keys;
  for (const char* key : kWeekdayKeys) keys << QString::fromLatin1(key);
  return keys;
}

// The one list of what a file may contain; the messages about unknown names are built from it too.
// A key added here also needs a branch in valueProblem(), which would otherwise accept its value
// and drop it.
const QList<SectionKeys>& schema() {
  static const QList<SectionKeys> sections{{kExitSection, {kCodeHashKey, kWrongCodeLimitKey}},
                                           {kContactSection, {kPhoneKey, kWebKey}},
                                           {kDisplaySection, {kCursorKey, kScaleKey, kRotateKey}},
                                           {kHoursSection, weekdayKeys()}};
  return sections;
}

// The pointer leads into the static list of schema(), so it stays valid after the call; null means
// the section is unknown.
const SectionKeys* sectionKeys(const QString& section) {
  for (const SectionKeys& known : schema()) {
    if (known.section == section) return &known;
  }
  return nullptr;
}

QString unknownSection(const QString& section) {
  QStringList names;
  for (const SectionKeys& known : schema()) names << u'[' + known.section + u']';
  return QStringLiteral("unknown section [%1]; the known sections are %2").arg(section, names.join(", "));
}

// Whether a [exit] codeHash value must be a hash libsodium accepts; the
// writer reads an old file without that check, since fixing it is its job.
enum class HashCheck { Check, Skip };

// Returns the problem or an empty string. `limit` may already hold the refused number when the
// range check fails, so a caller must not use it after a problem.
QString wrongCodeLimitProblem(const QString& value, int* limit) {
  const QString rule = QStringLiteral("[exit] %1 must be a whole number from 0 (no limit) to %2")
                           .arg(kWrongCodeLimitKey)
                           .arg(kMaxWrongCodeLimit);
  // Nine digits at most keep toInt() from overflowing: 999999999 still fits an int. Signs, spaces
  // and an empty value fail here as well, so "-1" never reaches the range check.
  bool digits = !value.isEmpty() && value.size() <= 9;
  for (const QChar c : value) digits = digits && c >= u'0' && c <= u'9';
  if (!digits) return rule + QStringLiteral(", not \"%1\"").arg(value.left(20));
  *limit = value.toInt();
  // The limit itself is allowed: 1000 passes and 1001 is refused.
  if (*limit > kMaxWrongCodeLimit)
    return rule + QStringLiteral(
                      ", not %1: that many wrong codes in a row is no mistyping, and %1 would "
                      "protect nothing (0 means no limit)")
                      .arg(*limit);
  return {};
}

// For "auto" the choice is left empty, which sets it apart from every number, 1 included.
QString scaleProblem(const QString& value, ScaleChoice* scale) {
  if (value == QStringLiteral("auto")) {
    scale->reset();
    return {};
  }
  // Digits and one point only: toDouble() would also take "1e0", "nan" and "inf".
  static const QRegularExpression decimal(QStringLiteral("^[0-9]{1,3}(\\.[0-9]{1,6})?$"));
  // A value of the wrong shape becomes 0.0 and is left to the range check below, which refuses it
  // only as long as kMinScale is above 0. "1.25" matches and gives 1.25; "1." and ".5" do not
  // match.
  const qreal number = decimal.match(value).hasMatch() ? value.toDouble() : 0.0;
  if (number < kMinScale || number > kMaxScale)
    return QStringLiteral("[display] scale must be auto or a number from %1 to %2, not \"%3\"")
        .arg(kMinScale)
        .arg(kMaxScale)
        .arg(value.left(20));
  *scale = number;
  return {};
}

// Compares text, not numbers, so "090" and "+90" are refused although they would convert to 90.
QString rotationProblem(const QString& value, int* rotation) {
  for (const int degrees : kRotations) {
    if (value == QString::number(degrees)) {
      *rotation = degrees;
      return {};
    }
  }
  return QStringLiteral("[display] rotate must be 0, 90, 180 or 270, not \"%1\"").arg(value.left(20));
}

// Picks the check by key alone, without looking at the section. That works because readDocument()
// has already matched the key to its section and no key name appears in two sections; a new key
// must keep its name unique or this chain has to test the section too.
QString valueProblem(const IniItem& item, KioskConfig& config, HashCheck hashCheck,
                     const ContactLineFit& fit) {
  if (item.key == kCodeHashKey) {
    const QByteArray hash = item.value.toUtf8();
    if (hashCheck == HashCheck::Check && !isValidExitCodeHash(hash))
      return QStringLiteral("[exit] codeHash is not a password hash written by taviro-kiosk-set-exit-code");
    // With HashCheck::Skip this may be any text, so a config read that way must not be used to
    // verify a code.
    config.exitCodeHash = hash;
  } else if (item.key == kWrongCodeLimitKey) {
    return wrongCodeLimitProblem(item.value, &config.wrongCodeLimit);
  } else if (item.key == kPhoneKey || item.key == kWebKey) {
    // Each text is checked beside the other's default, so the problem is this line's.
    ContactTexts texts;
    (item.key == kPhoneKey ? texts.phone : texts.web) = item.value;
    if (const QString problem = contactTextsProblem(texts, fit); !problem.isEmpty())
      return QStringLiteral("[contact] ") + problem;
    (item.key == kPhoneKey ? config.contact.phone : config.contact.web) = item.value;
  } else if (item.key == kCursorKey) {
    static const QList<std::pair<QString, CursorMode>> modes{{QStringLiteral("auto"), CursorMode::Auto},
                                                             {QStringLiteral("hidden"), CursorMode::Hidden},
                                                             {QStringLiteral("shown"), CursorMode::Shown}};
    // Names must match exactly, capitals included: "Hidden" is refused.
    for (const auto& [name, mode] : modes) {
      if (item.value == name) {
        config.cursor = mode;
        return {};
      }
    }
    return QStringLiteral("[display] cursor must be auto, hidden or shown, not \"%1\"")
        .arg(item.value.left(20));
  } else if (item.key == kScaleKey) {
    return scaleProblem(item.value, &config.scale);
  } else if (item.key == kRotateKey) {
    // A weekday's place in the list is also its index in the hours: "wednesday" is at 2 and fills
    // days[2]. Both must stay Monday first.
    return rotationProblem(item.value, &config.rotation);
  } else if (const qsizetype day = weekdayKeys().indexOf(item.key); day >= 0) {
    return dayHoursProblem(item.key, item.value, &config.hours.days[size_t(day)]);
  }
  return {};
}

// The first problem of the document, in line order: its own (syntax,
// encoding, repeats) come after every item it read.
std::optional<IniProblem> readDocument(const IniDocument& document, KioskConfig& config, HashCheck hashCheck,
                                       const ContactLineFit& fit = {}) {
  for (const IniItem& item : document.items()) {
    const SectionKeys* known = sectionKeys(item.section);
    // A header is checked even if no key follows it, so a misspelt empty section is reported as
    // well.
    if (!known) return IniProblem{item.line, unknownSection(item.section)};
    if (item.isHeader()) continue;
    if (!known->keys.contains(item.key))
      return IniProblem{item.line, QStringLiteral("unknown key \"%1\" in [%2]; [%2] knows %3")
                                       .arg(item.key.left(40), item.section, known->keys.join(", "))};
    // The document refuses repeated keys, so no later line can overwrite a field set here.
    if (const QString problem = valueProblem(item, config, hashCheck, fit); !problem.isEmpty())
      return IniProblem{item.line, problem};
  }
  return document.problem();
}

QString located(const QString& path, const IniProblem& problem) {
  if (problem.line == 0) return QStringLiteral("%1: %2").arg(path, problem.text);
  return QStringLiteral("%1:%2: %3").arg(path).arg(problem.line).arg(problem.text);
}

// The file's bytes, nothing for a missing file, or why it cannot be read.
using FileRead = std::variant<std::nullopt_t, QByteArray, IniProblem>;

FileRead readSettingsFile(const QString& path) {
  const QFileInfo info(path);
  // exists() follows links and is false for a dangling one. Reporting that as a problem matters,
  // because a missing file means defaults or a fallback to the callers.
  if (!info.exists()) {
    if (info.isSymLink())
      return IniProblem{
          0, QStringLiteral("a symbolic link to %1, which does not exist").arg(info.symLinkTarget())};
    return std::nullopt;
  }
  if (info.isDir()) return IniProblem{0, QStringLiteral("a folder, not a settings file")};
  // Tested before the open, since opening a FIFO for reading would wait until something writes to
  // it.
  if (!info.isFile()) return IniProblem{0, QStringLiteral("not a regular file")};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return IniProblem{0, QStringLiteral("the file cannot be read (%1)").arg(file.errorString())};
  // One byte more than the limit is enough to tell a file that is too large without reading it
  // all: 65536 bytes pass, 65537 are refused.
  const QByteArray bytes = file.read(kMaxConfigFileBytes + 1);
  // read() returns an empty array on failure, which would otherwise pass for an empty file and
  // yield the defaults.
  if (file.error() != QFileDevice::NoError)
    return IniProblem{0, QStringLiteral("the file cannot be read (%1)").arg(file.errorString())};
  if (bytes.size() > kMaxConfigFileBytes)
    return IniProblem{
        0, QStringLiteral("larger than %1 KiB, which no settings file is").arg(kMaxConfigFileBytes / 1024)};
  return bytes;
}

// Writes through QSaveFile: a temporary file in the same folder, renamed over
// the old one only once it is complete, so a crash or a full disk never
// leaves half a file.
QString saveAtomically(const QString& path, const QByteArray& bytes) {
  // The old mode and owner are taken before the rename, after which the path names the new file.
  struct stat old {};
  const bool exists = ::stat(QFile::encodeName(path).constData(), &old) == 0;
  const QString folder = QFileInfo(path).absolutePath();
  if (const QString problem = exitCodeFolderProblem(path); !problem.isEmpty()) return problem;
  QSaveFile file(path);
  // QSaveFile opens a new file beside the old one, so the folder must take one.
  if (!file.open(QIODevice::WriteOnly))
    return QStringLiteral("%1: cannot create a file in %2 (%3); nothing was changed")
        .arg(path, folder, file.errorString());
  // The mode is set before the hash is written, so the secret never sits in
  // a file with wider access than the final one.
  const int fd = file.handle();
  bool kept = ::fchmod(fd, exists ? old.st_mode & kModeBits : kNewFileMode) == 0;
  // Without this, root replacing a user's 0600 file would leave one owned by root that the user
  // cannot read. Other users cannot give files away, so theirs keeps the owner it was created
  // with.
  if (exists && ::geteuid() == 0) kept = kept && ::fchown(fd, old.st_uid, old.st_gid) == 0;
  if (!kept) {
    file.cancelWriting();
    return QStringLiteral("%1: cannot give the new file the old one's mode or owner; nothing was changed")
        .arg(path);
  }
  // QSaveFile syncs before its rename but ignores a failed sync; a code the
  // tool reports as written must not vanish in a power cut.
  if (file.write(bytes) != bytes.size() || !file.flush() || ::fsync(fd) != 0) {
    file.cancelWriting();
    return QStringLiteral("%1: cannot be written (%2); nothing was changed").arg(path, file.errorString());
  }
  // The rename happens here. Every failure up to this point leaves the old file in place, which is
  // why those messages can say that nothing was changed.
  if (!file.commit())
    return QStringLiteral("%1: cannot be written (%2); nothing was changed").arg(path, file.errorString());
  // The rename itself lives in the folder.
  const int folderFd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // From here on the new content is already in place, so a failure is reported as written but not
  // synced.
  const bool synced = folderFd >= 0 && ::fsync(folderFd) == 0;
  if (folderFd >= 0) ::close(folderFd);
  if (!synced) return QStringLiteral("%1: written, but its folder %2 could not be synced").arg(path, folder);
  return {};
}

// The whole file must be valid, not just its hash line: a wrong [display] scale in the settings
// file also ends the lookup with an error. No width check is passed, so contact texts get only the
// checks that need no font.
ExitCodeHashLookup lookUpIn(const QString& path, const QByteArray& bytes, bool secret) {
  const IniDocument document = IniDocument::parse(bytes);
  KioskConfig config;
  if (const auto problem = readDocument(document, config, HashCheck::Check))
    return {std::nullopt, path, located(path, *problem)};
  // config.exitCodeHash starts as the built-in hash and cannot show whether the file had a
  // codeHash line; this flag can.
  bool hasHash = false;
  for (const IniItem& item : document.items()) {
    if (item.isHeader()) continue;
    if (item.key == kCodeHashKey) hasHash = true;
    // The secret file holds the hash alone: anything else there is not ours.
    else if (secret)
      return {std::nullopt, path,
              located(path, {item.line, QStringLiteral("only [exit] codeHash belongs in this file")})};
  }
  if (!hasHash && secret)
    return {std::nullopt, path, located(path, {0, QStringLiteral("no [exit] codeHash")})};
  // Reached for the settings file alone, where leaving out codeHash is allowed.
  if (!hasHash) return {QByteArray(kDefaultExitCodeHash), QStringLiteral("built-in"), {}};
  return {config.exitCodeHash, path, {}};
}

}  // namespace

// The order of the pair is the precedence. Only a missing file moves on to the next one; a file
// that exists settles the result, be it a hash or an error.
ExitCodeHashLookup lookUpExitCodeHash(const QString& secretPath, const QString& configPath) {
  for (const auto& [path, secret] : {std::pair{secretPath, true}, std::pair{configPath, false}}) {
    const FileRead read = readSettingsFile(path);
    if (const auto* problem = std::get_if<IniProblem>(&read))
      return {std::nullopt, path, located(path, *problem)};
    if (const auto* bytes = std::get_if<QByteArray>(&read)) return lookUpIn(path, *bytes, secret);
  }
  return {QByteArray(kDefaultExitCodeHash), QStringLiteral("built-in"), {}};
}

QString locateKioskConfig(const QString& xdgConfigHome, const QString& home) {
  const QString base =
      xdgConfigHome.isEmpty() ? QDir(home).filePath(QStringLiteral(".config")) : xdgConfigHome;
  // An absolute kSystemConfigPath is the answer even if that file is missing too;
  // loadKioskConfig() then gives the defaults.
  const QString user = QDir(base).filePath(kUserConfigRelativePath);
  return QFileInfo::exists(user) ? user : kSystemConfigPath;
}

QString kioskConfigPath() {
  return locateKioskConfig(qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::homePath());
}

KioskConfigLoad loadKioskConfig(const QString& path, const ContactLineFit& fit) {
  const FileRead read = readSettingsFile(path);
  if (const auto* problem = std::get_if<IniProblem>(&read)) return {std::nullopt, located(path, *problem)};
  KioskConfig config;
  const auto* bytes = std::get_if<QByteArray>(&read);
  // No file is a success with default settings, not an error.
  if (!bytes) return {config, {}};
  if (const auto problem = readDocument(IniDocument::parse(*bytes), config, HashCheck::Check, fit))
    return {std::nullopt, located(path, *problem)};
  return {config, {}};
}

QStringList kioskConfigWarnings(const QString& path, const KioskConfig& config) {
  // With the secret file in place the checker holds the code and this file
  // rightly has none.
  if (config.exitCodeHash == kDefaultExitCodeHash && QFileInfo::exists(kExitCodeSecretPath)) return {};
  // The early return above has ruled out the secret file, so the built-in code really is the one
  // in use.
  if (config.exitCodeHash == kDefaultExitCodeHash)
    return {QStringLiteral("the built-in exit code is in use (neither %1 nor %2 holds a codeHash), and "
                           "it is in the manual for anyone to read (man taviro-kiosk): set your own at "
                           "once with taviro-kiosk-set-exit-code")
                .arg(kExitCodeSecretPath, path)};
  // Here the hash differs from the built-in one, so it came from the file and its read permission
  // matters.
  if (QFileInfo(path).permissions() & QFileDevice::ReadOther)
    return {QStringLiteral("%1 holds the exit code hash and every user can read it; the hash of a short "
                           "code is cheap to crack offline: chmod o-r %1")
                .arg(path)};
  return {};
}

// A bare file name is resolved against the working directory by absolutePath(), so "kiosk.conf"
// checks the current folder.
QString exitCodeFolderProblem(const QString& path) {
  const QFileInfo folder(QFileInfo(path).absolutePath());
  if (folder.isDir()) return {};
  // The link test catches a dangling link, for which exists() is false; a link to a real folder
  // has already passed above.
  if (folder.exists() || folder.isSymLink())
    return QStringLiteral("%1: %2 is not a folder; nothing was written").arg(path, folder.filePath());
  return QStringLiteral(
             "%1: the folder %2 does not exist; nothing was written (check the name; the tool "
             "creates no folders)")
      .arg(path, folder.filePath());
}

QString writeExitCodeHash(const QString& path, const QByteArray& hash) {
  if (!isValidExitCodeHash(hash)) return QStringLiteral("refusing to write an invalid hash");
  const FileRead read = readSettingsFile(path);
  if (const auto* problem = std::get_if<IniProblem>(&read))
    return located(path, *problem) + QStringLiteral("; nothing was changed");
  const auto* bytes = std::get_if<QByteArray>(&read);
  // A missing file is treated as empty text, so the first write and a later change take the same
  // route.
  const IniDocument document = IniDocument::parse(bytes ? *bytes : QByteArray());
  KioskConfig old;
  // This also meets the condition of withValue(), which needs a document without a problem, since
  // readDocument() passes on the document's own. `old` is filled only for the sake of the check.
  if (const auto problem = readDocument(document, old, HashCheck::Skip))
    return located(path, *problem) + QStringLiteral("; fix that first, nothing was changed");

  const QByteArray updated = document.withValue(kExitSection, kCodeHashKey, QString::fromLatin1(hash));
  // Read the result as the kiosk will, so a deployer never leaves a file it refuses.
  KioskConfig check;
  // Comparing the hash as well catches a result that parses but holds another value, for example
  // through quoting.
  if (const auto problem = readDocument(IniDocument::parse(updated), check, HashCheck::Check);
      problem || check.exitCodeHash != hash)
    return QStringLiteral("%1: the updated file would not read back intact; nothing was changed").arg(path);
  return saveAtomically(path, updated);
}

}  // namespace settings
