/*
 * Counts wrong codes outside waits; from the limit on, each one starts a longer wait.
 */
#include "exit_check/wrong_code_throttle.h"

#include <algorithm>
#include <cmath>

namespace exit_check {

void WrongCodeThrottle::recordWrong(double nowMs) {
  if (_limit <= 0 || isWaiting(nowMs)) return;
  ++_consecutiveWrong;
  if (_consecutiveWrong < _limit) return;
  // With the default first wait: 30, 60, 120, 240, 480 seconds, then 900 instead of 960.
  _lastWaitMs = _lastWaitMs == 0 ? _firstWaitMs : std::min(2 * _lastWaitMs, kMaxWaitMs);
  _waitEndMs = nowMs + _lastWaitMs;
}

void WrongCodeThrottle::recordRight() {
  _consecutiveWrong = 0;
  _lastWaitMs = 0;
  _waitEndMs = 0;
}

QString WrongCodeThrottle::formatWait(double leftMs) {
  // Rounding up shows 200 ms left as 1초, not 0초.
  const int seconds = std::max(0, int(std::ceil(leftMs / 1000.0)));
  const int minutes = seconds / 60;
  if (minutes == 0) return QStringLiteral("%1초").arg(seconds);
  if (seconds % 60 == 0) return QStringLiteral("%1분").arg(minutes);
  return QStringLiteral("%1분 %2초").arg(minutes).arg(seconds % 60);
}

}  // namespace exit_check
