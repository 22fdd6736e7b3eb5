#include "time/qt_scheduler.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
double displayFramePeriodMs() {
  double rate = 60.0;
  if (auto* screen = QGuiApplication::primaryScreen()) rate = screen->refreshRate();
  return 1000.0 / std::clamp(rate, 30.0, 120.0);
}
}  // namespace

QtScheduler::QtScheduler() : _framePeriodMs(displayFramePeriodMs()) {
  _clock.start();
  _timerSource.setSingleShot(true);
  _timerSource.setTimerType(Qt::PreciseTimer);
  QObject::connect(&_timerSource, &QTimer::timeout, [this] { _onTimerDue(); });
  _frameSource.setTimerType(Qt::PreciseTimer);
  _frameSource.setInterval(std::max(1, int(std::lround(_framePeriodMs))));
  QObject::connect(&_frameSource, &QTimer::timeout, [this] { _onFrame(); });
}

QtScheduler::~QtScheduler() {
  _timerSource.stop();
  _frameSource.stop();
}

double QtScheduler::nowMs() const { return double(_clock.nsecsElapsed()) / 1e6; }

QDateTime QtScheduler::currentLocalDateTime() const { return QDateTime::currentDateTime(); }

void QtScheduler::scheduleChanged() {
  const double next = nextTimerDueMs();
  if (std::isinf(next)) {
    _timerSource.stop();
  } else {
    const int wait = std::max(0, int(std::ceil(next - nowMs())));
    _timerSource.start(wait);
  }
  if (_inFrame) return;
  if (hasFrameWork()) {
    if (!_frameSource.isActive()) _frameSource.start();
  } else {
    _frameSource.stop();
  }
}

void QtScheduler::_onTimerDue() { runDueTimers(nowMs()); }

double QtScheduler::_beatAt(double ms) {
  // Never back in time: a frame that fires early keeps the beat of the one before.
  _lastBeatMs = std::max(_lastBeatMs, std::round(ms / _framePeriodMs) * _framePeriodMs);
  return _lastBeatMs;
}

void QtScheduler::_onFrame() {
  // Timers already due run first, as on an idle loop. Where every frame takes
  // longer than the display's period, the frame clock is always the earliest
  // Qt timer due, and the restart of the timer source at each frame's end puts
  // that one after the instant Qt compares against: without this, no delay or
  // periodic timer (the watchdog's ping among them) would run again. Only
  // when one is due: running them re-arms the timer source.
  if (const double now = nowMs(); nextTimerDueMs() <= now) runDueTimers(now);
  _inFrame = true;
  runFrame(_beatAt(nowMs()));
  _inFrame = false;
  scheduleChanged();
}

}  // namespace ui
