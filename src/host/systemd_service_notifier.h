#pragma once

#include "host/service_notifier.h"

namespace host {

// libsystemd's sd_notify, reading NOTIFY_SOCKET, WATCHDOG_USEC and
// WATCHDOG_PID from this process's environment.
class SystemdServiceNotifier final : public ServiceNotifier {
 public:
  bool isListening() const override;
  std::chrono::microseconds watchdogInterval() const override;
  void notify(const QByteArray& message) override;

 private:
  bool _failureReported = false;
};

}  // namespace host
