#include "surface/frame_work_queue.h"

namespace ui {

FrameWorkQueue::FrameWorkQueue(Scheduler& scheduler, QObject* context)
    : _scheduler(scheduler), _context(context) {}

FrameWorkQueue::~FrameWorkQueue() { clear(); }

void FrameWorkQueue::enqueue(Job job) {
  _jobs.push_back(std::move(job));
  // A registered frame callback keeps a real display ticking, so there is one only while work waits.
  if (!_tick.isActive()) _tick = _scheduler.addFrameCallback(_context, [this](double) { _runOne(); });
}

void FrameWorkQueue::clear() {
  _jobs.clear();
  _tick.cancel();
}

void FrameWorkQueue::_runOne() {
  while (!_jobs.empty()) {
    const Job job = std::move(_jobs.front());
    _jobs.pop_front();
    if (job()) break;
  }
  if (_jobs.empty()) _tick.cancel();
}

}  // namespace ui
