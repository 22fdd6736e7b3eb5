#pragma once

// A Scheduler whose clock moves only when told to: advance(ms) runs every
// timer, frame and post-frame callback that falls due, in due order, so a
// long timeline runs in milliseconds and is exact to the millisecond.
// Frames fall due every 1000/60 ms unless told another rate, the first at
// time 0.

#include "time/scheduler.h"

#include <QDateTime>

namespace ui {

class VirtualScheduler final : public Scheduler {
 public:
  static constexpr int kFramesPerSecond = 60;
  static constexpr double kFramePeriodMs = 1000.0 / kFramesPerSecond;

  explicit VirtualScheduler(QDateTime wallClockAtStart = QDateTime(QDate(2026, 1, 1), QTime(12, 0)),
                            int framesPerSecond = kFramesPerSecond);
  ~VirtualScheduler() override;

  double nowMs() const override { return double(_nowUs) / 1000.0; }
  QDateTime currentLocalDateTime() const override;
  double framePeriodMs() const override { return 1000.0 / _framesPerSecond; }

  void advance(double ms);
  void advanceTo(double ms);
  // Jumps the wall clock (not the monotonic clock), as a user changing the
  // system time or a daylight-saving switch would.
  void setWallClock(const QDateTime& localTime);

  qint64 framesRun() const { return _nextFrame; }

 protected:
  void scheduleChanged() override {}

 private:
  qint64 _frameDueUs(qint64 frame) const { return frame * 1'000'000 / _framesPerSecond; }

  int _framesPerSecond;
  qint64 _nowUs = 0;
  qint64 _nextFrame = 0;
  QDateTime _wallClockAtStart;
  qint64 _wallClockOffsetUs = 0;
};

}  // namespace ui
