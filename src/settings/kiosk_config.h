#pragma once

// The deployer's settings file, read strictly: [exit] codeHash (a libsodium
// password hash of the exit code) and wrongCodeLimit, [contact] phone and
// web, [display] cursor, scale and rotate, [hours] one line per weekday. A missing file or key means the
// default; anything else that is not exactly right stops the load with one line that names the file, the line
// and the problem.

#include "settings/contact_texts.h"
#include "settings/display_settings.h"
#include "settings/exit_code_setting.h"
#include "settings/opening_hours.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace settings {

// Default-constructed: the settings of a kiosk without a settings file.
struct KioskConfig {
  QByteArray exitCodeHash = kDefaultExitCodeHash;
  ContactTexts contact;
  int wrongCodeLimit = 0;  // [exit] wrongCodeLimit; 0: no limit
  CursorMode cursor = CursorMode::Auto;
  ScaleChoice scale;   // [display] scale
  int rotation = 0;    // [display] rotate: how the panel is mounted, clockwise degrees
  OpeningHours hours;  // [hours]: open around the clock unless told otherwise
};

struct KioskConfigLoad {
  std::optional<KioskConfig> config;
  QString error;  // "<path>:<line>: <problem>" or "<path>: <problem>", set exactly when config is not
};

inline const QString kSystemConfigPath = QStringLiteral("/etc/taviro-kiosk/kiosk.conf");
// The exit code's hash on a box whose sessions ask the root-side checker:
// root's alone (0600), so that the kiosk's user cannot take the hash away
// and try every code offline. The same INI format, with [exit] codeHash only.
inline const QString kExitCodeSecretPath = QStringLiteral("/etc/taviro-kiosk/exit-code");
inline const QString kUserConfigRelativePath = QStringLiteral("taviro-kiosk/kiosk.conf");
// Above this many consecutive wrong codes nobody is mistyping any more, and a
// four-digit code would have lost a tenth of its 10 000 values before the
// first wait: a larger number is a slip of the keyboard (or meant 0, no limit).
inline constexpr int kMaxWrongCodeLimit = 1000;
// A settings file is a few lines; anything larger is not one.
inline constexpr qint64 kMaxConfigFileBytes = 64 * 1024;

// The user's file under `xdgConfigHome` (or `home`/.config when that is
// empty) if it exists, otherwise the system file.
QString locateKioskConfig(const QString& xdgConfigHome, const QString& home);
// locateKioskConfig() for this process's XDG_CONFIG_HOME and HOME.
QString kioskConfigPath();

// `fit` answers whether a contact text fits its slide; without it only what
// needs no font is checked.
KioskConfigLoad loadKioskConfig(const QString& path, const ContactLineFit& fit = {});

// What a deployer should hear at start-up about a loaded configuration: the
// built-in exit code still in use, or a hash file that every user can read.
QStringList kioskConfigWarnings(const QString& path, const KioskConfig& config);

// Why the file at `path` cannot be written because of its folder, or an
// empty string: a folder that is not there is a mistyped name, never one to
// create.
QString exitCodeFolderProblem(const QString& path);

// Stores `hash` as [exit] codeHash in the file at `path`, keeping every other
// line as it is, through a temporary file renamed over the old one, in a
// folder that must exist (see exitCodeFolderProblem()). An
// existing file keeps its mode (and, for root, its owner and group); a new
// one is readable by its owner only. Returns an error message, or an empty
// string on success.
// Once it returns success the new file and its name are on disk (the file
// and its folder are synced), so a power cut right after keeps the new code.
QString writeExitCodeHash(const QString& path, const QByteArray& hash);

// The hash the checker verifies a code against, read afresh for every check
// so that a new code applies at once: the secret file's [exit] codeHash;
// without that file, the settings file's (an older box); without either, the
// built-in one. A secret file that is there but not exactly right is an
// error, never a reason to fall back to an older or the built-in code.
struct ExitCodeHashLookup {
  std::optional<QByteArray> hash;
  QString source;  // the file the hash came from, or "built-in"
  QString error;   // set exactly when hash is not
};
ExitCodeHashLookup lookUpExitCodeHash(const QString& secretPath, const QString& configPath);

}  // namespace settings
