#include "host/termination_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>
#include <array>
#include <cerrno>
#include <csignal>

namespace host {

namespace {

constexpr std::array kSignals{SIGTERM, SIGINT, SIGHUP};

// The self-pipe: a signal handler may only do async-signal-safe work, so it
// writes the signal's number here and the event loop does the rest. Qt has no
// public API for Unix signals.
int pipeRead = -1;
int pipeWrite = -1;

void onSignal(int signalNumber) {
  const int savedErrno = errno;
  const unsigned char byte = static_cast<unsigned char>(signalNumber);
  // A full pipe already holds a pending stop; losing this byte changes nothing.
  [[maybe_unused]] const ssize_t written = ::write(pipeWrite, &byte, 1);
  errno = savedErrno;
}

void installHandlers() {
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  // The handler runs once: should the event loop be stuck, a second signal
  // meets the default disposition and ends the process at once.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (const int signalNumber : kSignals) {
    // A signal that the parent ignored stays ignored (`nohup`, a script's
    // background job and SIGINT), as a Unix program's user expects.
    struct sigaction inherited {};
    sigaction(signalNumber, nullptr, &inherited);
    if (inherited.sa_handler != SIG_IGN) sigaction(signalNumber, &action, nullptr);
  }
}

void restoreDefaults() {
  for (const int signalNumber : kSignals) {
    struct sigaction current {};
    sigaction(signalNumber, nullptr, &current);
    if (current.sa_handler == onSignal) std::signal(signalNumber, SIG_DFL);
  }
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
  Q_ASSERT(pipeRead == -1);
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    qWarning("taviro-kiosk: no pipe for stop signals; they end the kiosk at once");
    return;
  }
  pipeRead = fds[0];
  pipeWrite = fds[1];
  _notifier = new QSocketNotifier(pipeRead, QSocketNotifier::Read, this);
  connect(_notifier, &QSocketNotifier::activated, this, &TerminationSignals::_onSignalPending);
  installHandlers();
}

TerminationSignals::~TerminationSignals() {
  if (!_notifier) return;
  restoreDefaults();
  delete _notifier;
  ::close(pipeRead);
  ::close(pipeWrite);
  pipeRead = pipeWrite = -1;
}

void TerminationSignals::_onSignalPending() {
  unsigned char byte = 0;
  if (::read(pipeRead, &byte, 1) != 1) return;
  QCoreApplication::exit(kExitStatusBase + byte);
}

}  // namespace host
