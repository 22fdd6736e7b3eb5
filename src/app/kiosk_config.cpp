/*
 * Finds, reads, writes and applies the deployer's settings. Loading starts from the built-in
 * defaults and overlays the keys that are present; the first problem ends it with a message and no
 * configuration. Writing validates the hash, stores it, then reads it back through the same helper
 * that loading uses. Neither changes the running kiosk: that happens when a loaded configuration
 * is applied.
 */
#include "app/kiosk_config.h"

#include "exit_lock/exit_code_setting.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace app {

namespace {

// An unquoted value with commas (as an argon2 hash has) reads back as a list.
QString readText(const QSettings& settings, const QString& key, const QString& separator) {
  // QSettings splits an unquoted value at its commas, so m=65536,t=2,p=1 arrives as three strings.
  // Joining them with "," restores a hash exactly; the contact texts are joined with ", " instead,
  // as they are prose.
  const QVariant value = settings.value(key);
  if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(separator);
  return value.toString();
}

// Turns "exit/codeHash" into "[exit] codeHash", the form in which a deployer finds the key in the
// file.
QString keyName(const QString& key) {
  const qsizetype slash = key.indexOf('/');
  return QStringLiteral("[%1] %2").arg(key.left(slash), key.mid(slash + 1));
}

KioskConfigLoad failure(const QString& path, const QString& problem) {
  return {std::nullopt, QStringLiteral("%1: %2").arg(path, problem)};
}

}  // namespace

QString locateKioskConfig(const QString& xdgConfigHome, const QString& home) {
  const QString base =
      xdgConfigHome.isEmpty() ? QDir(home).filePath(QStringLiteral(".config")) : xdgConfigHome;
  const QString user = QDir(base).filePath(kUserConfigRelativePath);
  return QFileInfo::exists(user) ? user : kSystemConfigPath;
}

QString kioskConfigPath() {
  return locateKioskConfig(qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::homePath());
}

KioskConfigLoad loadKioskConfig(const QString& path) {
  KioskConfig config{QByteArray(exit_lock::kDefaultExitCodeHash), slides::ContactTexts{}};
  const QFileInfo file(path);
  // Must come before the readability check, which would turn a missing file into an error instead
  // of the defaults.
  if (!file.exists()) return {config, {}};
  if (!file.isFile() || !file.isReadable()) return failure(path, QStringLiteral("the file cannot be read"));

  const QSettings settings(path, QSettings::IniFormat);
  if (settings.status() == QSettings::AccessError)
    return failure(path, QStringLiteral("the file cannot be read"));
  if (settings.status() == QSettings::FormatError)
    return failure(path, QStringLiteral("the file is not a valid INI file"));

  if (settings.contains(kExitCodeHashKey)) {
    const QByteArray hash = readText(settings, kExitCodeHashKey, QStringLiteral(",")).trimmed().toLatin1();
    if (!exit_lock::isValidExitCodeHash(hash))
      return failure(path, QStringLiteral("%1 is not a password hash written by taviro-kiosk-set-exit-code")
                               .arg(keyName(kExitCodeHashKey)));
    config.exitCodeHash = hash;
  }
  if (settings.contains(kPhoneKey))
    config.contact.phone = readText(settings, kPhoneKey, QStringLiteral(", "));
  if (settings.contains(kWebKey)) config.contact.web = readText(settings, kWebKey, QStringLiteral(", "));
  // The problem sentence names the key itself.
  if (const QString problem = slides::contactTextsProblem(config.contact); !problem.isEmpty())
    return failure(path, QStringLiteral("[contact] %1").arg(problem));
  return {config, {}};
}

QString writeExitCodeHash(const QString& path, const QByteArray& hash) {
  // Checked before the file is opened, so an invalid hash leaves it untouched.
  if (!exit_lock::isValidExitCodeHash(hash)) return QStringLiteral("refusing to write an invalid hash");
  {
    QSettings settings(path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
      return QStringLiteral("%1: the file cannot be read as an INI file").arg(path);
    settings.setValue(kExitCodeHashKey, QString::fromLatin1(hash));
    // Forces the write now, so that the status read next covers writing as well as parsing.
    settings.sync();
    if (settings.status() != QSettings::NoError)
      return QStringLiteral("%1: the file cannot be written").arg(path);
  }
  // Read it back as the kiosk will, so a deployer never leaves a hash the kiosk refuses.
  const QSettings check(path, QSettings::IniFormat);
  // Compared without the trimming that loading does, so even a stray blank counts as a difference.
  if (readText(check, kExitCodeHashKey, QStringLiteral(",")).toLatin1() != hash)
    return QStringLiteral("%1: the hash did not read back intact").arg(path);
  return {};
}

void applyKioskConfig(const KioskConfig& config) {
  exit_lock::setExitCodeHash(config.exitCodeHash);
  slides::setContactTexts(config.contact);
  exit_lock::setWrongCodeLimit(config.wrongCodeLimit);
}

}  // namespace app
