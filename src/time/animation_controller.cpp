/*
 * Turns frame ticks into a value computed from elapsed time. A start zeroes the value, makes sure
 * a frame callback is registered and tells the listeners at once; each tick then recomputes the
 * value, and a finished forward run cancels its ticker, notifies the value listeners and then
 * reports Completed.
 */
#include "time/animation_controller.h"

#include <QtGlobal>

#include <cmath>

namespace ui {

AnimationController::AnimationController(Scheduler& scheduler, QObject* tickerProvider, int durationMs)
    : _scheduler(scheduler), _tickerProvider(tickerProvider), _durationMs(durationMs) {
  Q_ASSERT(durationMs > 0);
}

AnimationController::~AnimationController() { _ticker.cancel(); }

void AnimationController::forwardFromZero() { _start(Mode::Forward); }

void AnimationController::forwardFromNextFrame() { _start(Mode::Forward, true); }

void AnimationController::repeat() { _start(Mode::Repeat); }

void AnimationController::_start(Mode mode, bool onNextFrame) {
  Q_ASSERT_X(!_disposed, "AnimationController", "started after dispose");
  if (_disposed) return;
  _mode = mode;
  _value = 0.0;
  _startMs = _scheduler.nowMs();
  _startsOnNextFrame = onNextFrame;
  // A restart keeps the running ticker, so one controller never has two frame callbacks and
  // advances once per frame.
  if (!_ticker.isActive())
    _ticker = _scheduler.addFrameCallback(_tickerProvider, [this](double t) { _onFrame(t); });
  _setStatus(Status::Forward);
  for (const auto& listener : _listeners) listener();
}

void AnimationController::stop() {
  _mode = Mode::Idle;
  _ticker.cancel();
}

void AnimationController::_onFrame(double frameTimeMs) {
  if (_startsOnNextFrame) {
    _startMs = frameTimeMs;
    _startsOnNextFrame = false;
  }
  // A frame stamp can lie before the start, because a scheduler may round it down to a beat; such
  // a frame shows 0.0.
  const double elapsed = std::max(0.0, frameTimeMs - _startMs);
  bool completed = false;
  if (_mode == Mode::Forward) {
    _value = std::min(1.0, elapsed / _durationMs);
    completed = _value >= 1.0;
  } else if (_mode == Mode::Repeat) {
    // With a duration of 400, 1000 ms elapsed leaves 200, so the value is 0.5.
    _value = std::fmod(elapsed, double(_durationMs)) / _durationMs;
  }
  // Stopping first lets a listener that restarts the controller register a fresh ticker, which a
  // later stop would cancel.
  if (completed) stop();
  // Listeners may restart or dispose this controller; iterate over a copy.
  const auto listeners = _listeners;
  for (const auto& listener : listeners) listener();
  if (completed && !_disposed) _setStatus(Status::Completed);
}

void AnimationController::_setStatus(Status status) {
  if (status == _status) return;
  _status = status;
  const auto listeners = _statusListeners;
  for (const auto& listener : listeners) {
    if (_disposed) break;
    listener(status);
  }
}

void AnimationController::addListener(Listener listener) { _listeners.push_back(std::move(listener)); }

void AnimationController::addStatusListener(StatusListener listener) {
  _statusListeners.push_back(std::move(listener));
}

void AnimationController::dispose() {
  stop();
  _listeners.clear();
  _statusListeners.clear();
  _disposed = true;
}

}  // namespace ui
