/*
 * Decides one exit-code check at a time and records its outcome. check() first honours a wait in
 * force, then reads the hash and the deployer's limit afresh, and only then compares the code.
 * Both throttles hear of every right or wrong code, and the longer of their waits applies.
 */
#include "exit_check/exit_code_checker.h"

#include "exit_check/accepted_mark.h"

#include "settings/exit_code_setting.h"
#include "settings/kiosk_config.h"

#include <algorithm>
#include <cmath>

namespace exit_check {

double ExitCodeChecker::_waitLeftMs(double nowMs) const {
  return std::max(_floor.waitLeftMs(nowMs), _deployer.waitLeftMs(nowMs));
}

int ExitCodeChecker::_deployerLimit() const {
  // A settings file the kiosk refuses stops the kiosk; here it only means
  // that the floor alone counts.
  const settings::KioskConfigLoad load = settings::loadKioskConfig(_configPath);
  return load.config ? load.config->wrongCodeLimit : 0;
}

ExitCheckReply ExitCodeChecker::check(const QString& code, double nowMs) {
  if (const double left = _waitLeftMs(nowMs); left > 0) {
    // Rounded up, so 0.2 ms left is reported as 1 and a Wait reply never says 0.
    const int leftMs = int(std::ceil(left));
    _events.record({.kind = ExitEventKind::CallerWaits, .wrongInRow = _wrongInRow, .waitMs = leftMs});
    return {ExitCheckReply::Kind::Wait, _wrongInRow, leftMs};
  }
  const settings::ExitCodeHashLookup lookup = settings::lookUpExitCodeHash(_secretPath, _configPath);
  if (!lookup.hash) {
    _events.record({.kind = ExitEventKind::CheckFailed, .detail = lookup.error});
    return {};
  }
  // Replaced only when the limit has changed, since a new throttle does not carry over the old
  // one's count; _floor and _wrongInRow keep theirs.
  if (const int limit = _deployerLimit(); limit != _deployer.limit()) _deployer = WrongCodeThrottle(limit);
  if (settings::exitCodeMatchesHash(code, *lookup.hash)) {
    // The mark comes before the counts are cleared: if it cannot be written, the reply is Failed
    // and the counts and throttles stay as they were.
    if (QString error; !_acceptedMarkPath.isEmpty() && !writeAcceptedMark(_acceptedMarkPath, &error)) {
      _events.record({.kind = ExitEventKind::CheckFailed, .detail = error});
      return {};
    }
    _wrongInRow = 0;
    _floor.recordRight();
    _deployer.recordRight();
    _events.record({.kind = ExitEventKind::CodeAccepted});
    return {ExitCheckReply::Kind::Accepted};
  }
  ++_wrongInRow;
  _floor.recordWrong(nowMs);
  _deployer.recordWrong(nowMs);
  const int waitMs = int(std::ceil(_waitLeftMs(nowMs)));
  _events.record({.kind = ExitEventKind::WrongCode, .wrongInRow = _wrongInRow, .waitMs = waitMs});
  return {ExitCheckReply::Kind::Wrong, _wrongInRow, waitMs};
}

}  // namespace exit_check
