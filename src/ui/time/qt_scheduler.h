#pragma once

// The product's Scheduler: Qt timers for periodic timers and delays, and a
// frame clock at the display's refresh rate that runs only while something
// animates or waits for a frame.

#include "ui/time/scheduler.h"

#include <QElapsedTimer>
#include <QTimer>

namespace ui {

class QtScheduler final : public Scheduler {
 public:
  QtScheduler();
  ~QtScheduler() override;

  double nowMs() const override;
  QDateTime currentLocalDateTime() const override;

 protected:
  void scheduleChanged() override;

 private:
  void _onTimerDue();
  void _onFrame();

  QElapsedTimer _clock;
  QTimer _timerSource;
  QTimer _frameSource;
  bool _inFrame = false;
};

}  // namespace ui
