#pragma once

// The root-side check of an exit code: verifies it against the hash it reads
// afresh for every check (settings::lookUpExitCodeHash), counts wrong codes
// in a row for every caller alike, holds checks back while a wait is in
// force, and records each outcome in the event log. Only the outcome leaves
// it, never the hash.
//
// Two throttles count: the deployer's [exit] wrongCodeLimit, as in the
// dialog, and a built-in floor that applies even when that setting is 0
// ("no limit"), since anyone with the kiosk's user can knock on the socket
// without the dialog: after kFloorLimit wrong codes in a row each further one
// waits kFloorFirstWaitMs, doubling up to WrongCodeThrottle::kMaxWaitMs. From
// the 21st wrong code on every try costs the 15-minute cap, so the 10 000
// four-digit codes take about 10^4 × 15 min ≈ 104 days (half that, on
// average, to hit the code).

#include "exit_check/event_log.h"
#include "exit_check/exit_code_check.h"
#include "exit_check/wrong_code_throttle.h"

#include <QString>

namespace exit_check {

class ExitCodeChecker {
 public:
  static constexpr int kFloorLimit = 10;
  static constexpr int kFloorFirstWaitMs = 1000;

  // The secret file, then the settings file (for the fallback and the
  // deployer's limit).
  ExitCodeChecker(QString secretPath, QString configPath, EventLog& events)
      : _secretPath(std::move(secretPath)), _configPath(std::move(configPath)), _events(events) {}

  // Where an accepted code is marked for the session's root helper (see
  // accepted_mark.h); without one nothing is marked. A code that cannot be
  // marked is not accepted: the session would only come back.
  void setAcceptedMark(QString path) { _acceptedMarkPath = std::move(path); }

  // `nowMs` is a monotonic clock in milliseconds.
  ExitCheckReply check(const QString& code, double nowMs);
  int wrongInRow() const { return _wrongInRow; }

 private:
  double _waitLeftMs(double nowMs) const;
  int _deployerLimit() const;

  QString _secretPath;
  QString _configPath;
  QString _acceptedMarkPath;
  EventLog& _events;
  WrongCodeThrottle _floor{kFloorLimit, kFloorFirstWaitMs};
  WrongCodeThrottle _deployer;
  int _wrongInRow = 0;
};

}  // namespace exit_check
