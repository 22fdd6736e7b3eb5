#include "time/virtual_scheduler.h"

#include <cmath>

namespace ui {

VirtualScheduler::VirtualScheduler(QDateTime wallClockAtStart, int framesPerSecond)
    : _framesPerSecond(framesPerSecond), _wallClockAtStart(std::move(wallClockAtStart)) {}

VirtualScheduler::~VirtualScheduler() = default;

QDateTime VirtualScheduler::currentLocalDateTime() const {
  return _wallClockAtStart.addMSecs((_nowUs + _wallClockOffsetUs) / 1000);
}

void VirtualScheduler::setWallClock(const QDateTime& localTime) {
  _wallClockAtStart = localTime;
  _wallClockOffsetUs = -_nowUs;
}

void VirtualScheduler::advance(double ms) { advanceTo(nowMs() + ms); }

void VirtualScheduler::advanceTo(double ms) {
  const qint64 targetUs = qint64(std::llround(ms * 1000.0));
  for (;;) {
    const double timerDue = nextTimerDueMs();
    const qint64 timerUs = std::isinf(timerDue) ? targetUs + 1 : qint64(std::llround(timerDue * 1000.0));
    const qint64 frameUs = _frameDueUs(_nextFrame);
    const qint64 nextUs = std::min(timerUs, frameUs);
    if (nextUs > targetUs) break;
    _nowUs = std::max(_nowUs, nextUs);
    // Timers due at the same instant as a frame run before it.
    if (timerUs <= frameUs) {
      // The clock counts whole microseconds; a due time a hair past it must still run now.
      runDueTimers(std::max(nowMs(), timerDue));
    } else {
      ++_nextFrame;
      runFrame(nowMs());
    }
  }
  _nowUs = std::max(_nowUs, targetUs);
}

}  // namespace ui
