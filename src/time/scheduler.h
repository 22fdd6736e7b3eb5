#pragma once

// Every clock the kiosk reads and every callback it schedules goes through a
// Scheduler, so that the product can run on Qt's timers while tests, the
// preview tool and the benchmark run the same code in exact virtual time.

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace ui {

class Scheduler;

// A handle to one periodic timer, one-shot delay or frame callback. Copies
// share the same registration; destroying a handle does not cancel it.
class TimerHandle {
 public:
  TimerHandle() = default;
  void cancel();
  bool isActive() const;

 private:
  friend class Scheduler;
  struct Entry;
  explicit TimerHandle(std::shared_ptr<Entry> entry) : _entry(std::move(entry)) {}
  std::shared_ptr<Entry> _entry;
};

class Scheduler {
 public:
  using Callback = std::function<void()>;
  using FrameCallback = std::function<void(double frameTimeMs)>;

  virtual ~Scheduler();

  // Monotonic milliseconds since the scheduler started.
  virtual double nowMs() const = 0;
  // The local wall clock.
  virtual QDateTime currentLocalDateTime() const = 0;
  // How far apart frames fall: the display's refresh period.
  virtual double framePeriodMs() const = 0;

  // Tick k of a periodic timer falls due at start + k·period, however late
  // the earlier ticks ran. A callback whose context object is gone never runs.
  TimerHandle startPeriodic(QObject* context, int periodMs, Callback callback);
  TimerHandle startDelay(QObject* context, int delayMs, Callback callback);
  // Runs once per display frame until cancelled.
  TimerHandle addFrameCallback(QObject* context, FrameCallback callback);
  // Runs once, right after the next frame has been painted.
  void addPostFrameCallback(QObject* context, Callback callback);

  // Hook for a host that paints: called after the frame callbacks of each
  // frame and before the post-frame callbacks.
  void setFramePainter(std::function<void()> painter);

  // Timers, frame and post-frame callbacks still registered; a kiosk that
  // runs for months must keep this bounded.
  int registeredCount() const;

 protected:
  struct Timer {
    std::shared_ptr<TimerHandle::Entry> entry;
  };
  Scheduler();

  // Implementations call these from their event sources.
  void runDueTimers(double uptoMs);
  double nextTimerDueMs() const;  // +inf when no timer is pending
  bool hasFrameWork() const;
  void runFrame(double frameTimeMs);

  // Implementations learn here that a timer or frame needs their event source.
  virtual void scheduleChanged() = 0;

 private:
  friend class TimerHandle;
  TimerHandle _addEntry(QObject* context, int periodMs, int delayMs, Callback callback);
  void _purgeCancelled();

  struct State;
  std::unique_ptr<State> _state;
};

}  // namespace ui
