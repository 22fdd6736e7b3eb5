#pragma once

// A value that runs from 0.0 to 1.0 over a fixed duration, advanced once per
// display frame of the scheduler it is given and computed from elapsed time,
// not counted in frames. It is owned by exactly one surface state, its
// frame-ticker provider.

#include "time/scheduler.h"

#include <QObject>

#include <functional>
#include <vector>

namespace ui {

class AnimationController {
 public:
  enum class Status { Dismissed, Forward, Completed };
  using Listener = std::function<void()>;
  using StatusListener = std::function<void(Status)>;

  AnimationController(Scheduler& scheduler, QObject* tickerProvider, int durationMs);
  ~AnimationController();
  AnimationController(const AnimationController&) = delete;
  AnimationController& operator=(const AnimationController&) = delete;

  // Jumps to 0.0 and runs once to 1.0, then reports Completed. Restarting a
  // running controller abandons the old run, which never reports Completed.
  void forwardFromZero();
  // The same, but the run starts with the next frame rather than now, so that
  // every frame of it shows a whole number of frame periods of progress. A
  // look that is cached by value (a glow per blur radius) then meets on screen
  // exactly the values that were prepared for it, whenever the start fell.
  void forwardFromNextFrame();
  // Runs 0.0 → 1.0 again and again, jumping back to 0.0, never completing.
  void repeat();
  void stop();

  double value() const { return _value; }
  Status status() const { return _status; }
  bool isAnimating() const { return _mode != Mode::Idle; }
  int durationMs() const { return _durationMs; }

  // Called on every tick that changes the value.
  void addListener(Listener listener);
  void addStatusListener(StatusListener listener);
  void dispose();
  bool isDisposed() const { return _disposed; }

 private:
  enum class Mode { Idle, Forward, Repeat };
  void _start(Mode mode, bool onNextFrame = false);
  void _onFrame(double frameTimeMs);
  void _setStatus(Status status);

  Scheduler& _scheduler;
  QObject* _tickerProvider;
  int _durationMs;
  Mode _mode = Mode::Idle;
  double _value = 0.0;
  double _startMs = 0.0;
  bool _startsOnNextFrame = false;
  Status _status = Status::Dismissed;
  TimerHandle _ticker;
  std::vector<Listener> _listeners;
  std::vector<StatusListener> _statusListeners;
  bool _disposed = false;
};

}  // namespace ui
