// Sets the kiosk's exit code: reads the new code (twice and unechoed on a
// terminal, one line from a pipe), and stores only its password hash: by
// default in the secret file that only root reads and the root-side checker
// verifies codes against, or with --file in a settings file of a kiosk
// started by hand.

#include "kiosk_version.h"
#include "settings/exit_code_setting.h"
#include "settings/kiosk_config.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

// 2 means the input was refused and nothing was written: a stray argument, an unacceptable code or
// two entries that differ. 1 means that hashing or writing failed.
constexpr int kUsageError = 2;
constexpr int kFailure = 1;

void printError(const QString& message) {
  std::fprintf(stderr, "taviro-kiosk-set-exit-code: %s\n", qPrintable(message));
}

// The terminal as it was before the prompt turned its echo off, for the
// handlers of the signals that end the tool at a prompt: the shell gets its
// terminal back as it handed it over (dash, for one, never restores it).
termios gSavedTerminal{};
volatile std::sig_atomic_t gEchoOff = 0;
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void restoreTerminalAndEnd(int signal) {
  if (gEchoOff) {
    ::tcsetattr(STDIN_FILENO, TCSANOW, &gSavedTerminal);
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, "\n", 1);
  }
  // Ended by the signal itself, so that the caller sees what ended it.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// Only once standard input is a terminal; a signal ignored by whoever
// started the tool (nohup) stays ignored.
void restoreTerminalOnEndingSignals() {
  for (const int signal : kEndingSignals) {
    struct sigaction old {};
    ::sigaction(signal, nullptr, &old);
    if (old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = restoreTerminalAndEnd;
    sigemptyset(&action.sa_mask);
    for (const int other : kEndingSignals) sigaddset(&action.sa_mask, other);
    ::sigaction(signal, &action, nullptr);
  }
}

// Echo off for its lifetime, on every way out of the scope.
class EchoOff {
 public:
  EchoOff() {
    if (::tcgetattr(STDIN_FILENO, &gSavedTerminal) != 0) return;
    termios quiet = gSavedTerminal;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    // Marked first: a signal between the two finds the saved state to put back.
    gEchoOff = 1;
    _on = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
    if (!_on) gEchoOff = 0;
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;
  ~EchoOff() {
    if (!_on) return;
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &gSavedTerminal);
    gEchoOff = 0;
    std::fprintf(stderr, "\n");
  }

 private:
  bool _on = false;
};

// Reads one line from standard input without showing what is typed.
std::string readHidden(const char* prompt) {
  std::fprintf(stderr, "%s", prompt);
  std::fflush(stderr);
  const EchoOff echoOff;
  std::string line;
  std::getline(std::cin, line);
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("taviro-kiosk-set-exit-code"));
  QCoreApplication::setApplicationVersion(QStringLiteral(KIOSK_VERSION));

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral(
          "Sets the exit code of the kiosk (1 to 8 digits). Only a password hash of it is stored,\n"
          "by default in %1, which only root reads and the sessions' exit-code checker reads at\n"
          "every check, so the new code applies at once.\n"
          "On a terminal the code is asked for twice and not shown; from a pipe one line is read.\n"
          "Every other line of the file is kept; the file is replaced in one step and synced to disk,\n"
          "keeps its mode, and a new one is readable by its owner only.")
          .arg(settings::kExitCodeSecretPath));
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption fileOption(
      QStringLiteral("file"),
      QStringLiteral("Write [exit] codeHash into this settings file instead, for a kiosk started by hand "
                     "with --config (default: the secret file %1). Its folder must exist.")
          .arg(settings::kExitCodeSecretPath),
      QStringLiteral("path"), settings::kExitCodeSecretPath);
  parser.addOption(fileOption);
  parser.process(application);
  if (!parser.positionalArguments().isEmpty()) {
    printError(QStringLiteral("unexpected argument %1; the code is read from standard input")
                   .arg(parser.positionalArguments().first()));
    return kUsageError;
  }

  const QString path = parser.value(fileOption);
  // Before the code is asked for, which a mistyped name would only waste.
  if (const QString problem = settings::exitCodeFolderProblem(path); !problem.isEmpty()) {
    printError(problem);
    return kFailure;
  }

  const bool interactive = isatty(STDIN_FILENO);
  if (interactive) restoreTerminalOnEndingSignals();
  QString code = QString::fromStdString(readHidden(interactive ? "New exit code: " : ""));
  if (!interactive && code.endsWith('\r')) code.chop(1);
  if (const QString problem = settings::exitCodeProblem(code); !problem.isEmpty()) {
    printError(problem);
    return kUsageError;
  }
  if (interactive && QString::fromStdString(readHidden("Repeat the exit code: ")) != code) {
    printError(QStringLiteral("the two entries differ; nothing was changed"));
    return kUsageError;
  }

  const auto hash = settings::hashExitCode(code);
  code.fill('0');
  if (!hash) {
    printError(QStringLiteral("hashing the code failed"));
    return kFailure;
  }
  if (const QString error = settings::writeExitCodeHash(path, *hash); !error.isEmpty()) {
    printError(error);
    return kFailure;
  }
  std::fprintf(stderr, "The exit code hash was written to %s.\n", qPrintable(path));
  // The kiosk says the same at every start; here the deployer can act at once.
  const settings::KioskConfigLoad written = settings::loadKioskConfig(path);
  if (written.config) {
    for (const QString& warning : settings::kioskConfigWarnings(path, *written.config)) printError(warning);
  }
  if (path == settings::kExitCodeSecretPath) {
    // The secret file wins; an old hash beside it is only something to steal.
    const settings::KioskConfigLoad config = settings::loadKioskConfig(settings::kSystemConfigPath);
    if (config.config && config.config->exitCodeHash != settings::kDefaultExitCodeHash)
      printError(QStringLiteral("%1 still holds an [exit] codeHash, which the kiosk's user can read and "
                                "which no longer applies: remove that line")
                     .arg(settings::kSystemConfigPath));
  }
  return 0;
}
