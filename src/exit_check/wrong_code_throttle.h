#pragma once

// Counts consecutive wrong exit codes across dialogs and, once a deployer's
// limit is reached, holds every further check back for a wait that doubles
// with each wrong code after it, up to a cap; a limit of 0 never waits. Both
// the exit dialog's local check and the root-side checker count with it.

#include <QString>

namespace exit_check {

class WrongCodeThrottle {
 public:
  static constexpr int kFirstWaitMs = 30'000;
  static constexpr int kMaxWaitMs = 15 * 60'000;

  // Times are the scheduler's monotonic milliseconds, so that a jump of the
  // wall clock can neither end a wait early nor stretch it.
  explicit WrongCodeThrottle(int limit = 0, int firstWaitMs = kFirstWaitMs)
      : _limit(limit), _firstWaitMs(firstWaitMs) {}

  int limit() const { return _limit; }
  int consecutiveWrong() const { return _consecutiveWrong; }

  bool isWaiting(double nowMs) const { return nowMs < _waitEndMs; }
  double waitLeftMs(double nowMs) const { return isWaiting(nowMs) ? _waitEndMs - nowMs : 0.0; }

  // Only for a code that was checked; a confirm during a wait checks nothing.
  void recordWrong(double nowMs);
  void recordRight();

  // "29초", "1분 30초": the remaining wait rounded up to whole seconds.
  static QString formatWait(double leftMs);

 private:
  int _limit;
  int _firstWaitMs;
  int _consecutiveWrong = 0;
  int _lastWaitMs = 0;
  double _waitEndMs = 0;
};

}  // namespace exit_check
