/*
 * Keeps timers, frame callbacks and post-frame callbacks as shared entries and runs them when
 * runDueTimers() or runFrame() is called. A subclass supplies the clock and hears through
 * scheduleChanged() that entries came or went; nextTimerDueMs() and hasFrameWork() then tell it
 * what to wait for. Cancelling marks an entry first and purges the lists afterwards, so the loops
 * check the mark before they call anything.
 */
#include "time/scheduler.h"

#include <QtGlobal>

#include <algorithm>
#include <limits>
#include <vector>

namespace ui {

struct TimerHandle::Entry {
  enum class Kind { Delay, Periodic, Frame };
  Kind kind = Kind::Delay;
  QPointer<QObject> context;
  // Tells an entry that never had a context, and may still run, from one whose context was
  // destroyed; the QPointer is null in both cases.
  bool hasContext = false;
  Scheduler::Callback callback;
  Scheduler::FrameCallback frameCallback;
  double startMs = 0;
  int periodMs = 0;
  qint64 ticksRun = 0;
  double dueMs = 0;
  quint64 sequence = 0;
  bool cancelled = false;
  bool fired = false;
  Scheduler* owner = nullptr;

  bool contextGone() const { return hasContext && context.isNull(); }
};

struct Scheduler::State {
  std::vector<std::shared_ptr<TimerHandle::Entry>> timers;
  std::vector<std::shared_ptr<TimerHandle::Entry>> frameCallbacks;
  std::vector<std::shared_ptr<TimerHandle::Entry>> postFrameCallbacks;
  std::function<void()> framePainter;
  quint64 nextSequence = 0;
};

void TimerHandle::cancel() {
  if (!_entry || _entry->cancelled) return;
  _entry->cancelled = true;
  if (_entry->owner) _entry->owner->_purgeCancelled();
}

bool TimerHandle::isActive() const {
  return _entry && !_entry->cancelled && !_entry->contextGone() &&
         (_entry->kind != Entry::Kind::Delay || !_entry->fired);
}

Scheduler::Scheduler() : _state(std::make_unique<State>()) {}

Scheduler::~Scheduler() {
  // Handles may outlive the scheduler; make them inert.
  for (auto* list : {&_state->timers, &_state->frameCallbacks, &_state->postFrameCallbacks})
    for (auto& e : *list) {
      // With the mark set as well, cancel() returns early and isActive() is false, so a late
      // handle never reaches the destroyed scheduler.
      e->owner = nullptr;
      e->cancelled = true;
    }
}

TimerHandle Scheduler::_addEntry(QObject* context, int periodMs, int delayMs, Callback callback) {
  auto e = std::make_shared<TimerHandle::Entry>();
  e->kind = periodMs > 0 ? TimerHandle::Entry::Kind::Periodic : TimerHandle::Entry::Kind::Delay;
  e->context = context;
  e->hasContext = context != nullptr;
  e->callback = std::move(callback);
  e->startMs = nowMs();
  e->periodMs = periodMs;
  e->dueMs = e->startMs + (periodMs > 0 ? periodMs : std::max(0, delayMs));
  // Breaks ties between timers due at the same instant: the one registered first runs first.
  e->sequence = _state->nextSequence++;
  e->owner = this;
  _state->timers.push_back(e);
  scheduleChanged();
  return TimerHandle(e);
}

TimerHandle Scheduler::startPeriodic(QObject* context, int periodMs, Callback callback) {
  Q_ASSERT(periodMs > 0);
  return _addEntry(context, std::max(1, periodMs), 0, std::move(callback));
}

TimerHandle Scheduler::startDelay(QObject* context, int delayMs, Callback callback) {
  return _addEntry(context, 0, delayMs, std::move(callback));
}

TimerHandle Scheduler::addFrameCallback(QObject* context, FrameCallback callback) {
  auto e = std::make_shared<TimerHandle::Entry>();
  e->kind = TimerHandle::Entry::Kind::Frame;
  e->context = context;
  e->hasContext = context != nullptr;
  e->frameCallback = std::move(callback);
  e->sequence = _state->nextSequence++;
  e->owner = this;
  _state->frameCallbacks.push_back(e);
  scheduleChanged();
  return TimerHandle(e);
}

void Scheduler::addPostFrameCallback(QObject* context, Callback callback) {
  auto e = std::make_shared<TimerHandle::Entry>();
  e->context = context;
  e->hasContext = context != nullptr;
  e->callback = std::move(callback);
  e->sequence = _state->nextSequence++;
  e->owner = this;
  _state->postFrameCallbacks.push_back(e);
  scheduleChanged();
}

void Scheduler::setFramePainter(std::function<void()> painter) { _state->framePainter = std::move(painter); }

// Also drops entries whose context is gone, and ends in scheduleChanged() even if nothing was
// removed, so the subclass can re-arm after callbacks ran.
void Scheduler::_purgeCancelled() {
  auto gone = [](const std::shared_ptr<TimerHandle::Entry>& e) { return e->cancelled || e->contextGone(); };
  std::erase_if(_state->timers, gone);
  std::erase_if(_state->frameCallbacks, gone);
  std::erase_if(_state->postFrameCallbacks, gone);
  scheduleChanged();
}

int Scheduler::registeredCount() const {
  return int(_state->timers.size() + _state->frameCallbacks.size() + _state->postFrameCallbacks.size());
}

double Scheduler::nextTimerDueMs() const {
  double next = std::numeric_limits<double>::infinity();
  for (const auto& e : _state->timers)
    if (!e->cancelled && !e->contextGone()) next = std::min(next, e->dueMs);
  return next;
}

void Scheduler::runDueTimers(double uptoMs) {
  // Searches afresh after each callback, because a callback may add or cancel timers and so change
  // the list being walked.
  for (;;) {
    std::shared_ptr<TimerHandle::Entry> earliest;
    for (const auto& e : _state->timers) {
      if (e->cancelled || e->contextGone() || e->dueMs > uptoMs) continue;
      if (!earliest || e->dueMs < earliest->dueMs ||
          (e->dueMs == earliest->dueMs && e->sequence < earliest->sequence))
        earliest = e;
    }
    if (!earliest) break;
    if (earliest->kind == TimerHandle::Entry::Kind::Periodic) {
      // Stay on the grid counted from the start; grid points that a very late
      // tick has already passed are skipped instead of bunching up.
      const double now = nowMs();
      // With start 0, period 100 and a tick due at 100 that runs at 350, dueMs steps through 200
      // and 300 to 400: one callback runs, and the skipped points count in ticksRun.
      do {
        ++earliest->ticksRun;
        earliest->dueMs = earliest->startMs + double(earliest->ticksRun + 1) * earliest->periodMs;
      } while (earliest->dueMs <= now);
    } else {
      // Marked before the call, so the callback sees its own handle as inactive and the next
      // search passes the entry over.
      earliest->fired = true;
      earliest->cancelled = true;
    }
    earliest->callback();  // `earliest` keeps the entry alive if it cancels itself
  }
  _purgeCancelled();
}

bool Scheduler::hasFrameWork() const {
  auto live = [](const auto& list) {
    return std::any_of(list.begin(), list.end(),
                       [](const auto& e) { return !e->cancelled && !e->contextGone(); });
  };
  return live(_state->frameCallbacks) || live(_state->postFrameCallbacks);
}

void Scheduler::runFrame(double frameTimeMs) {
  // Taken out before anything runs: a post-frame callback added during this frame waits for the
  // next one.
  const auto postFrame = std::move(_state->postFrameCallbacks);
  _state->postFrameCallbacks.clear();
  // A copy, since callbacks may add or cancel entries; one added now first runs in the next frame,
  // and one cancelled now is skipped by its mark.
  const auto frameCallbacks = _state->frameCallbacks;
  for (const auto& e : frameCallbacks)
    if (!e->cancelled && !e->contextGone()) e->frameCallback(frameTimeMs);
  // Painting follows the callbacks that change values and precedes the post-frame ones, which
  // count on the painter having run.
  if (_state->framePainter) _state->framePainter();
  for (const auto& e : postFrame)
    if (!e->cancelled && !e->contextGone()) {
      e->cancelled = true;
      e->callback();
    }
  _purgeCancelled();
}

}  // namespace ui
