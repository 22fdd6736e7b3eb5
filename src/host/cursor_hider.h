#pragma once

// Keeps the pointer out of the shop window: in auto mode it disappears once it
// has rested for kIdleMs and comes back with the next mouse or pen move;
// hidden and shown keep it so for good. A touch never brings it back: whoever
// touches the screen has no use for it.

#include "settings/display_settings.h"
#include "time/scheduler.h"

#include <QObject>

namespace host {

class CursorHider final : public QObject {
  Q_OBJECT
 public:
  static constexpr int kIdleMs = 3000;

  CursorHider(ui::Scheduler& scheduler, settings::CursorMode mode, QObject* parent = nullptr);
  ~CursorHider() override;

  // Applies the mode and, in auto mode, starts watching the pointer; the
  // pointer counts as resting from this moment.
  void start();
  bool isHidden() const { return _hidden; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void _pointerMoved();
  void _armIdleTimer(double delayMs);
  void _onIdleTimer();
  void _setHidden(bool hidden);

  ui::Scheduler& _scheduler;
  settings::CursorMode _mode;
  bool _hidden = false;
  double _lastMoveMs = 0;
  ui::TimerHandle _idleTimer;
};

}  // namespace host
