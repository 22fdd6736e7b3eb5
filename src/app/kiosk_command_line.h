#pragma once

// The kiosk's command line. No argument runs the kiosk with the settings file
// it finds; --config FILE names the one file to read instead; --check-config
// [FILE] checks a settings file exactly as start-up does and ends;
// --print-rotation prints that file's [display] rotate for a session that
// turns the output before the kiosk maps; --exit-check-socket PATH has the
// exit dialog ask the root-side checker there; --help and
// --version print and end; anything else is a usage error. It is parsed
// before any application object exists, so only running the kiosk needs a
// display.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace app {

// A settings file the kiosk refuses, and a command line it cannot follow.
inline constexpr int kConfigErrorStatus = 2;
inline constexpr int kUsageErrorStatus = 2;
inline const QString kKioskProgram = QStringLiteral("taviro-kiosk");
// The user the boot sessions run the kiosk as.
inline const QByteArray kKioskUser = QByteArrayLiteral("taviro-kiosk");

struct KioskCommand {
  enum class Action { Run, CheckConfig, PrintRotation, Exit };
  Action action = Action::Run;
  QString configPath;       // Run, PrintRotation: the settings file to read; CheckConfig: the file to check
  QString exitCheckSocket;  // Run: the root-side checker's socket; empty: check the settings' hash here
  QString output;           // Exit: for standard output
  QString error;            // Exit: for standard error
  int status = 0;           // Exit
};

// `arguments` as the process got them, the program first.
KioskCommand parseKioskCommandLine(const QStringList& arguments);
QStringList commandLineArguments(int argc, char** argv);
// Prints what a command that ends at once has to say; returns its status.
int finishCommand(const KioskCommand& command);

// What --check-config says of a file before it reads it as start-up does:
// that it is not there (start-up would take the built-in settings, but a
// deployer who names a file means one), and, run as root, that `kioskUser`,
// if there is such a user, cannot read it (the sessions would stop on it).
struct CheckedFile {
  QString problem;  // a line to print, status kConfigErrorStatus
  QString warning;  // what could not be checked, to print beside ok
};
CheckedFile checkFileBeforeReading(const QString& path, const QByteArray& kioskUser);

// --check-config and --print-rotation: loads `path` on Qt's offscreen
// platform, so it runs over ssh and before a display server, and prints ok or
// the rotation. Returns the exit status.
int runConfigCheck(const KioskCommand& command, int argc, char** argv);

}  // namespace app
