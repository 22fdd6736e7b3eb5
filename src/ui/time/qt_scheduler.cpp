/*
 * Drives the base scheduler from two Qt timers: a single-shot one aimed at the next due timer and
 * a repeating one for frames. scheduleChanged() sets both, and _onFrame() calls it after each
 * frame, so the frame timer stops once no frame work is left.
 */
#include "ui/time/qt_scheduler.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
int frameIntervalMs() {
  double rate = 60.0;
  if (auto* screen = QGuiApplication::primaryScreen()) rate = screen->refreshRate();
  // At 60 Hz the interval is 17 ms; a 144 Hz screen counts as 120 and gets 8 ms.
  rate = std::clamp(rate, 30.0, 120.0);
  return std::max(1, int(std::lround(1000.0 / rate)));
}
}  // namespace

QtScheduler::QtScheduler() {
  _clock.start();
  _timerSource.setSingleShot(true);
  _timerSource.setTimerType(Qt::PreciseTimer);
  QObject::connect(&_timerSource, &QTimer::timeout, [this] { _onTimerDue(); });
  _frameSource.setTimerType(Qt::PreciseTimer);
  _frameSource.setInterval(frameIntervalMs());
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
    // Rounded up so as not to wake early: 10.2 ms left waits 11, an overdue timer 0.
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

void QtScheduler::_onFrame() {
  _inFrame = true;
  runFrame(nowMs());
  _inFrame = false;
  scheduleChanged();
}

}  // namespace ui
