#pragma once

// Work that must be ready before it is needed but costs too much for one
// frame: queued jobs run one per frame tick, in the order they were queued.

#include "time/scheduler.h"

#include <deque>
#include <functional>

namespace ui {

class FrameWorkQueue {
 public:
  // A job returns false when it found its work already done, so that the
  // next job runs in the same tick instead of leaving the tick idle.
  using Job = std::function<bool()>;

  // Jobs stop running once `context` is gone or the queue is destroyed.
  FrameWorkQueue(Scheduler& scheduler, QObject* context);
  ~FrameWorkQueue();
  FrameWorkQueue(const FrameWorkQueue&) = delete;
  FrameWorkQueue& operator=(const FrameWorkQueue&) = delete;

  void enqueue(Job job);
  bool idle() const { return _jobs.empty(); }
  void clear();

 private:
  void _runOne();

  Scheduler& _scheduler;
  QObject* _context;
  std::deque<Job> _jobs;
  TimerHandle _tick;
};

}  // namespace ui
