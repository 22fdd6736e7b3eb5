// The root-side exit-code checker: answers the kiosk's "is this the exit
// code?" on a Unix socket, so that the hash the code could be recovered from
// stays in a file only root reads. systemd starts it on the first connection
// to taviro-kiosk-exit-check.socket and it stays up, since the count of wrong
// codes in a row lives in its memory. See exit_check/exit_check_protocol.h
// for what is said on the socket.

#include "exit_check/exit_check_server.h"
#include "exit_check/journal_event_log.h"
#include "exit_check/rate_limited_event_log.h"
#include "kiosk_version.h"
#include "settings/kiosk_config.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <systemd/sd-daemon.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdio>

namespace {

const char kProgram[] = "taviro-kiosk-exit-check";
const char kKioskUser[] = "taviro-kiosk";

int fail(const QString& message) {
  std::fprintf(stderr, "%s: %s\n", kProgram, qPrintable(message));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QCoreApplication::setApplicationName(QString::fromLatin1(kProgram));
  QCoreApplication::setApplicationVersion(QStringLiteral(KIOSK_VERSION));
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Checks the kiosk's exit code for the kiosk on a Unix socket, against the hash in a file only root "
      "reads. Without --listen it takes the socket systemd passes it."));
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption listen(QStringLiteral("listen"),
                                  QStringLiteral("Listen on a socket at PATH of its own (for tests)."),
                                  QStringLiteral("PATH"));
  const QCommandLineOption secret(
      QStringLiteral("secret"),
      QStringLiteral("The file with the hash (default %1).").arg(settings::kExitCodeSecretPath),
      QStringLiteral("FILE"), settings::kExitCodeSecretPath);
  const QCommandLineOption config(
      QStringLiteral("config"),
      QStringLiteral("The settings file: its [exit] wrongCodeLimit, and its codeHash when the secret file is "
                     "missing (default %1).")
          .arg(settings::kSystemConfigPath),
      QStringLiteral("FILE"), settings::kSystemConfigPath);
  const QCommandLineOption acceptedMark(
      QStringLiteral("accepted-mark"),
      QStringLiteral("Mark each accepted code in FILE, for the session's root helper: only then does the "
                     "kiosk's status 0 end its session for good."),
      QStringLiteral("FILE"));
  parser.addOptions({listen, secret, config, acceptedMark});
  parser.process(application);

  // Root always; the kiosk's user where it exists; with --listen also the
  // user who started it, so that a test needs no second account.
  QSet<uid_t> allowed{0};
  if (const passwd* kiosk = ::getpwnam(kKioskUser)) allowed.insert(kiosk->pw_uid);
  if (parser.isSet(listen)) allowed.insert(::getuid());

  QElapsedTimer clock;
  clock.start();
  exit_check::JournalEventLog journal(kProgram);
  exit_check::RateLimitedEventLog events(journal, [&clock] { return double(clock.elapsed()); });
  exit_check::ExitCodeChecker checker(parser.value(secret), parser.value(config), events);
  checker.setAcceptedMark(parser.value(acceptedMark));
  exit_check::ExitCheckServer server(checker, allowed);

  if (parser.isSet(listen)) {
    if (!server.listen(parser.value(listen)))
      return fail(QStringLiteral("cannot listen on %1: %2").arg(parser.value(listen), server.errorString()));
  } else {
    const int count = sd_listen_fds(1);
    if (count != 1)
      return fail(QStringLiteral("expected one socket from systemd, got %1; use --listen PATH to run by hand")
                      .arg(count));
    if (!server.listenOnDescriptor(SD_LISTEN_FDS_START))
      return fail(QStringLiteral("cannot take the socket from systemd: %1").arg(server.errorString()));
  }
  sd_notify(0, "READY=1");
  return QCoreApplication::exec();
}
