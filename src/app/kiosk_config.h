#pragma once

// The deployer's settings file: an INI file with [exit] codeHash (a libsodium
// password hash of the exit code) and [contact] phone and web. A missing file
// or key means the default; anything malformed is refused with one message
// that names the file, the key and the problem.

#include "slides/contact_texts.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace app {

// [display] cursor: auto hides the pointer while it rests, hidden and shown
// keep it so.
enum class CursorMode { Auto, Hidden, Shown };

struct KioskConfig {
  QByteArray exitCodeHash;
  slides::ContactTexts contact;
  int wrongCodeLimit = 0;  // [exit] wrongCodeLimit; 0: no limit
  CursorMode cursor = CursorMode::Auto;
};

struct KioskConfigLoad {
  std::optional<KioskConfig> config;
  QString error;  // set exactly when config is not
};

inline const QString kSystemConfigPath = QStringLiteral("/etc/taviro-kiosk/kiosk.conf");
inline const QString kUserConfigRelativePath = QStringLiteral("taviro-kiosk/kiosk.conf");
inline const QString kExitCodeHashKey = QStringLiteral("exit/codeHash");
inline const QString kPhoneKey = QStringLiteral("contact/phone");
inline const QString kWebKey = QStringLiteral("contact/web");

// The user's file under `xdgConfigHome` (or `home`/.config when that is
// empty) if it exists, otherwise the system file.
QString locateKioskConfig(const QString& xdgConfigHome, const QString& home);
// locateKioskConfig() for this process's XDG_CONFIG_HOME and HOME.
QString kioskConfigPath();

KioskConfigLoad loadKioskConfig(const QString& path);

// Stores `hash` as the exit code hash in the file at `path`, keeping its
// other keys; the file is replaced atomically. Returns an error message, or
// an empty string on success.
QString writeExitCodeHash(const QString& path, const QByteArray& hash);

// Installs a loaded configuration as the kiosk's settings.
void applyKioskConfig(const KioskConfig& config);

}  // namespace app
