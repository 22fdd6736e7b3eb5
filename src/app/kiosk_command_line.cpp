/*
 * Turns the program's arguments into one KioskCommand and carries out the commands that end
 * without showing the kiosk. Parsing neither prints nor exits: help, version and usage errors come
 * back as an Exit command holding its text and status, which finishCommand prints and returns. The
 * remaining commands carry the settings path already decided, so later steps do not choose it
 * again. runConfigCheck serves both --check-config and --print-rotation, and must run before any
 * Qt application exists because it creates its own.
 */
#include "app/kiosk_command_line.h"

#include "app/read_as_user.h"
#include "app/windowless_runtime_dir.h"
#include "kiosk_version.h"
#include "settings/kiosk_config.h"
#include "settings/problem_lines.h"
#include "slides/contact_texts.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QGuiApplication>

#include <unistd.h>

#include <cstdio>

namespace app {

namespace {

// The braces fill KioskCommand by position: action, settings path, socket path, output, error,
// status. Fields after status keep their defaults, so reordering the struct's members would
// silently misplace these values.
KioskCommand exitWith(int status, const QString& output, const QString& error = {}) {
  return {KioskCommand::Action::Exit, {}, {}, output, error, status};
}

// Leaves the output empty, so a usage error writes to stderr alone. Both texts go into a single
// arg() call, which replaces in one pass: a "%1" that the user typed inside the problem is printed
// as it stands.
KioskCommand usageError(const QString& problem) {
  return exitWith(kUsageErrorStatus, {},
                  QStringLiteral("%1: %2\nTry '%1 --help'.").arg(kKioskProgram, problem));
}

}  // namespace

// Expects the program's name as the first argument, which the parser skips. The order of the
// checks decides between conflicting options: a parse error comes before --help, --help before
// --version, and both of these before any check of file arguments.
KioskCommand parseKioskCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("The TAVIRO advertising kiosk. Without options it shows the slideshow in one "
                     "full-screen window. Settings: the file given with --config; otherwise %2 under "
                     "$XDG_CONFIG_HOME (~/.config) when that file exists, else %1.")
          .arg(settings::kSystemConfigPath, settings::kUserConfigRelativePath));
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Show this help and exit."));
  const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Show the version and exit."));
  const QCommandLineOption config(
      QStringLiteral("config"),
      QStringLiteral("Read the settings from FILE only, never from the per-user file; a missing FILE "
                     "means the defaults."),
      QStringLiteral("FILE"));
  // Declared without a value name, so the option is a plain flag and its FILE arrives as a
  // positional argument. That is what lets FILE be left out.
  const QCommandLineOption check(
      QStringLiteral("check-config"),
      QStringLiteral("Check a settings file (FILE, else the --config FILE, else the one start-up "
                     "would read) as start-up does, without a display; a file that is not there, and, "
                     "run as root, one that the kiosk's user cannot read, are problems too. Print ok "
                     "and exit 0, or print the problem and exit %1.")
          .arg(kConfigErrorStatus));
  const QCommandLineOption rotation(
      QStringLiteral("print-rotation"),
      QStringLiteral("Print the settings file's [display] rotate (0, 90, 180 or 270) and exit, or print "
                     "its problem and exit %1; for a session that turns the output before the kiosk "
                     "starts.")
          .arg(kConfigErrorStatus));
  const QCommandLineOption exitCheck(
      QStringLiteral("exit-check-socket"),
      QStringLiteral(
          "Have the exit dialog ask the exit-code checker on the Unix socket PATH (as the sessions "
          "do) instead of checking the settings file's codeHash itself; a checker that cannot be "
          "reached accepts no code."),
      QStringLiteral("PATH"));
  const QCommandLineOption leave(
      QStringLiteral("leave-when-closed"),
      QStringLiteral("When the panel goes dark outside the opening hours, exit with status %1, so that the "
                     "session powers the output off (Wayland).")
          .arg(kClosedStatus));
  const QCommandLineOption litByTouch(
      QStringLiteral("lit-by-touch"),
      QStringLiteral("Start lit for a touch's minute even outside the opening hours."));
  const QCommandLineOption wait(
      QStringLiteral("wait-while-closed"),
      QStringLiteral("Without a window: while the settings' opening hours say closed, tell the service "
                     "manager so and keep its watchdog fed; exit 0 at opening (at once when open), or %1 "
                     "at a press on an input device of the seat.")
          .arg(kTouchedStatus));
  parser.addOptions({help, version, config, check, rotation, exitCheck, leave, litByTouch, wait});
  parser.addPositionalArgument(QStringLiteral("FILE"),
                               QStringLiteral("With --check-config: the file to check."),
                               QStringLiteral("[--check-config [FILE]]"));

  // parse() only reports failure, where process() would print and end the program itself.
  if (!parser.parse(arguments)) return usageError(parser.errorText());
  if (parser.isSet(help))
    return exitWith(0,
                    parser.helpText().replace(QStringLiteral("<executable_name>"), kKioskProgram).trimmed());
  if (parser.isSet(version))
    return exitWith(0, QStringLiteral("%1 %2").arg(kKioskProgram, QStringLiteral(KIOSK_VERSION)));
  // An empty or repeated --config is a session's mistake; reading the
  // defaults or a guess instead would hide it behind the built-in exit code.
  const QStringList configs = parser.values(config);
  if (configs.size() > 1) return usageError(QStringLiteral("--config takes one FILE"));
  if (configs.size() == 1 && configs.first().isEmpty())
    return usageError(QStringLiteral("--config needs a FILE"));
  // The default path is looked up only when --config is absent; a path given there is taken as it
  // is, whether or not the file exists.
  const QString configPath = configs.isEmpty() ? settings::kioskConfigPath() : configs.first();
  const QStringList files = parser.positionalArguments();
  if (parser.isSet(check) && parser.isSet(rotation))
    return usageError(QStringLiteral("--check-config and --print-rotation: give one"));
  if (!parser.isSet(check)) {
    if (!files.isEmpty()) return usageError(QStringLiteral("unexpected argument '%1'").arg(files.first()));
    // With both --print-rotation and --wait-while-closed set, the rotation wins and no wait takes
    // place.
    const auto action = parser.isSet(rotation) ? KioskCommand::Action::PrintRotation
                        : parser.isSet(wait)   ? KioskCommand::Action::WaitWhileClosed
                                               : KioskCommand::Action::Run;
    const QStringList sockets = parser.values(exitCheck);
    // An empty PATH is refused because an empty socket path in the command means the option was
    // not given: accepting it would drop the checker without a word.
    if (sockets.size() > 1 || (sockets.size() == 1 && sockets.first().isEmpty()))
      return usageError(QStringLiteral("--exit-check-socket takes one PATH"));
    // value(0) yields an empty string when the list is empty, so no separate case is needed for a
    // missing option.
    KioskCommand command{action, configPath, sockets.value(0), {}, {}, 0};
    command.leaveWhenClosed = parser.isSet(leave);
    command.litByTouch = parser.isSet(litByTouch);
    return command;
  }
  if (files.size() > 1) return usageError(QStringLiteral("--check-config takes one FILE at most"));
  if (!files.isEmpty() && !configs.isEmpty())
    return usageError(QStringLiteral("--config and --check-config FILE name two files; give one"));
  // A positional FILE comes first, then --config, then the default: "--check-config a.conf" checks
  // a.conf, and "--config b.conf --check-config" checks b.conf.
  return {KioskCommand::Action::CheckConfig, files.isEmpty() ? configPath : files.first(), {}, {}, {}, 0};
}

// Works from argv directly, so the arguments can be parsed before an application object exists and
// the command can decide which kind to create.
QStringList commandLineArguments(int argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

int finishCommand(const KioskCommand& command) {
  if (!command.output.isEmpty()) settings::printLine(stdout, command.output);
  if (!command.error.isEmpty()) settings::printLine(stderr, command.error);
  return command.status;
}

// Returns a problem, which fails the check, or a warning, which does not; both are empty when
// there is nothing to say. A missing file is a problem here although start-up would accept it and
// use the defaults.
CheckedFile checkFileBeforeReading(const QString& path, const QByteArray& kioskUser) {
  const QFileInfo info(path);
  // A dangling symbolic link is the settings reader's to name.
  if (!info.exists() && !info.isSymLink())
    return {QStringLiteral("%1: no such file; the kiosk would start with its built-in settings, and its "
                           "built-in exit code")
                .arg(path),
            {}};
  // Root can read a file whatever its mode, so a successful read as root says nothing about the
  // kiosk's user. Other callers skip this step and rely on the ordinary load that follows.
  if (::geteuid() != 0) return {};
  const ReadAsUser read = openAsUser(path, kioskUser);
  const QString user = QString::fromUtf8(kioskUser);
  switch (read.outcome) {
    case ReadAsUser::Outcome::Refused:
      return {QStringLiteral("%1: the kiosk's user %2 cannot read it (%3), so the sessions would stop at "
                             "start-up; the packaged file is root:%2, mode 0640, in folders %2 may enter")
                  .arg(path, user, read.reason),
              {}};
    case ReadAsUser::Outcome::NotChecked:
      return {{},
              QStringLiteral("%1: could not check whether the kiosk's user %2 can read it (%3)")
                  .arg(path, user, read.reason)};
    // Listed by name rather than under a default, so a compiler that warns about unhandled
    // enumerators points here when an outcome is added.
    case ReadAsUser::Outcome::Opened:
    case ReadAsUser::Outcome::NoSuchUser:
      break;
  }
  return {};
}

// Only CheckConfig looks at the file beforehand; PrintRotation goes straight to loading. Problems
// and warnings go to stderr, leaving stdout to the one word or number that a calling session
// reads.
int runConfigCheck(const KioskCommand& command, int argc, char** argv) {
  if (command.action == KioskCommand::Action::CheckConfig) {
    // Before the application, while the process is its one thread.
    const CheckedFile checked = checkFileBeforeReading(command.configPath, kKioskUser);
    if (!checked.problem.isEmpty()) {
      settings::printLine(stderr, QStringLiteral("%1: %2").arg(kKioskProgram, checked.problem));
      return kConfigErrorStatus;
    }
    if (!checked.warning.isEmpty())
      settings::printLine(stderr, QStringLiteral("%1: %2").arg(kKioskProgram, checked.warning));
  }
  // Declared before the application, so it is destroyed after it and outlasts everything the
  // application does.
  const WindowlessRuntimeDir runtimeDir;
  // The offscreen platform has the fonts but needs no display server.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The platform is chosen during construction, so the variable has to be set by now; it replaces
  // any value inherited from the environment.
  const QGuiApplication application(argc, argv);
  // Passes the contact line width check, which the windowless wait leaves out: that one runs on a
  // QCoreApplication, without fonts.
  const std::optional<settings::KioskConfig> config =
      settings::loadReportingProblems(command.configPath, kKioskProgram, slides::contactLineTooWide);
  if (!config) return kConfigErrorStatus;
  settings::printLine(stdout, command.action == KioskCommand::Action::PrintRotation
                                  ? QString::number(config->rotation)
                                  : QStringLiteral("ok"));
  return 0;
}

}  // namespace app
