#pragma once

// The kiosk's command line. No argument runs the kiosk with the settings file
// it finds; --config FILE names the one file to read instead; --check-config
// [FILE] checks a settings file exactly as start-up does and ends;
// --print-rotation prints that file's [display] rotate for a session that
// turns the output before the kiosk maps; --exit-check-socket PATH has the
// exit dialog ask the root-side checker there; --leave-when-closed and
// --lit-by-touch, and --wait-while-closed, are the Wayland session's ways
// through the opening hours (see closed_wait.h); --help and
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
// --leave-when-closed: the kiosk left because the shop closed, so that the
// session can power the output off. The session checks the hours itself, so
// that the same status forged while the shop is open only restarts the kiosk.
inline constexpr int kClosedStatus = 3;
// --wait-while-closed: a press on an input device ended the wait.
inline constexpr int kTouchedStatus = 4;
inline const QString kKioskProgram = QStringLiteral("taviro-kiosk");
// The user the boot sessions run the kiosk as.
inline const QByteArray kKioskUser = QByteArrayLiteral("taviro-kiosk");

struct KioskCommand {
  enum class Action { Run, CheckConfig, PrintRotation, WaitWhileClosed, Exit };
  Action action = Action::Run;
  QString configPath;       // Run, PrintRotation: the settings file to read; CheckConfig: the file to check
  QString exitCheckSocket;  // Run: the root-side checker's socket; empty: check the settings' hash here
  QString output;           // Exit: for standard output
  QString error;            // Exit: for standard error
  int status = 0;           // Exit
  bool leaveWhenClosed = false;  // Run: leave with kClosedStatus when the panel goes dark
  bool litByTouch = false;       // Run: start lit for a touch's minute, even while closed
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
