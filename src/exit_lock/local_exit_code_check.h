#pragma once

// The exit code checked in the kiosk itself, against the hash of its own
// settings file: for a kiosk started by hand, whose user owns that file
// anyway, and for the tests and the preview. It answers at once, counts with
// the deployer's throttle and records wrong and accepted codes, as the
// root-side checker does for the sessions.

#include "exit_check/event_log.h"
#include "exit_check/exit_code_check.h"
#include "exit_check/wrong_code_throttle.h"

#include <QByteArray>

namespace exit_lock {

class LocalExitCodeCheck final : public exit_check::ExitCodeCheck {
 public:
  // The throttle (if any) and the log (if any) must outlive the check.
  LocalExitCodeCheck(QByteArray hash, exit_check::WrongCodeThrottle* throttle, exit_check::EventLog* events)
      : _hash(std::move(hash)), _throttle(throttle), _events(events) {}

  void check(const QString& code, double nowMs, QObject* context, Done done) override;
  double waitLeftMs(double nowMs) const override { return _throttle ? _throttle->waitLeftMs(nowMs) : 0.0; }

 private:
  QByteArray _hash;
  exit_check::WrongCodeThrottle* _throttle;
  exit_check::EventLog* _events;
  int _wrongInRow = 0;
};

}  // namespace exit_lock
