#pragma once

// The product's Scheduler: Qt timers for periodic timers and delays, and a
// frame clock at the display's refresh rate that runs only while something
// animates or waits for a frame. A frame is stamped with the beat of that
// rate it falls on, as a display's vertical blank would stamp it, not with the
// instant Qt's timer happened to fire: animations then show the same values
// from run to run, and what was prepared for them ahead of time.

#include "time/scheduler.h"

#include <QElapsedTimer>
#include <QTimer>

namespace ui {

class QtScheduler final : public Scheduler {
 public:
  QtScheduler();
  ~QtScheduler() override;

  double nowMs() const override;
  QDateTime currentLocalDateTime() const override;
  double framePeriodMs() const override { return _framePeriodMs; }

 protected:
  void scheduleChanged() override;

 private:
  void _onTimerDue();
  void _onFrame();
  double _beatAt(double ms);

  QElapsedTimer _clock;
  QTimer _timerSource;
  QTimer _frameSource;
  bool _inFrame = false;
  double _framePeriodMs;
  double _lastBeatMs = 0.0;
};

}  // namespace ui
