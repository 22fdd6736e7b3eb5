#pragma once

// The kiosk's line to the service manager that supervises it: readiness,
// liveness and a status text as notify-protocol messages. Where the process
// was started without a notification socket, nothing is ever sent.

#include <QByteArray>

#include <chrono>

namespace host {

class ServiceNotifier {
 public:
  virtual ~ServiceNotifier() = default;

  // False when no service manager gave this process a notification socket.
  virtual bool isListening() const = 0;
  // How often the service manager wants to hear that the kiosk is alive;
  // zero when it does not watch.
  virtual std::chrono::microseconds watchdogInterval() const = 0;
  // One message of newline-separated assignments such as "READY=1".
  virtual void notify(const QByteArray& message) = 0;
};

}  // namespace host
