#include "host/systemd_service_notifier.h"

#include <QtGlobal>

#include <systemd/sd-daemon.h>

#include <cstring>

namespace host {

bool SystemdServiceNotifier::isListening() const { return !qEnvironmentVariableIsEmpty("NOTIFY_SOCKET"); }

std::chrono::microseconds SystemdServiceNotifier::watchdogInterval() const {
  // Honours WATCHDOG_PID: a watchdog meant for another process is not ours.
  uint64_t usec = 0;
  if (sd_watchdog_enabled(0, &usec) <= 0) return std::chrono::microseconds(0);
  return std::chrono::microseconds(usec);
}

void SystemdServiceNotifier::notify(const QByteArray& message) {
  if (!isListening()) return;
  const int result = sd_notify(0, message.constData());
  // Pings repeat every few seconds; one warning says all there is to say.
  if (result < 0 && !_failureReported) {
    _failureReported = true;
    qWarning("cannot notify the service manager: %s", std::strerror(-result));
  }
}

}  // namespace host
