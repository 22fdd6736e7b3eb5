#pragma once

// Follows the opening hours on the wall clock: the panel is lit while the
// shop is open and dark while it is closed, and a touch while closed lights it
// for kWakeMs, each further touch for kWakeMs from then. It looks again at
// every whole minute of the wall clock rather than waiting for the next
// change with one long timer, so that a clock set by hand or a change of
// daylight saving time takes effect within the minute.

#include "host/panel_power.h"
#include "settings/opening_hours.h"
#include "time/scheduler.h"

#include <QObject>

#include <functional>

namespace host {

class OpeningHoursWatch final : public QObject {
  Q_OBJECT
 public:
  static constexpr int kWakeMs = 60'000;
  // Past the minute, so that the look falls after the minute changed.
  static constexpr int kLookLateMs = 20;

  // What the watch tells the rest of the kiosk; every hook may be empty.
  struct Hooks {
    // The panel goes dark (after this) or lights up (before this): the
    // application unmounts or mounts what it draws.
    std::function<void(bool lit)> litChanged;
    // The shop opened or closed: `until` is the next change, invalid when
    // there is none.
    std::function<void(bool open, const QDateTime& until)> openChanged;
    // A line for the service manager's STATUS= while closed, empty once open.
    std::function<void(const QString& status)> closedStatus;
  };

  OpeningHoursWatch(ui::Scheduler& scheduler, const settings::OpeningHours& hours, PanelPower& panel,
                    Hooks hooks, QObject* parent = nullptr);

  // Looks at the clock now (the first look reports open or closed whatever
  // it finds) and then at every minute; `litByTouch` starts as if touched.
  void start(bool litByTouch = false);
  // A touch anywhere on the panel.
  void touched();

  bool isOpen() const { return _open; }
  bool isLit() const { return _lit; }
  // The next change of open and closed as last looked at; invalid when none.
  const QDateTime& until() const { return _until; }

  // "Closed until Mon 07:00", the status line while closed.
  static QString closedStatusLine(const QDateTime& until, bool litByTouch);

 private:
  void _look();
  void _wake();
  void _armNextLook();
  void _apply();

  ui::Scheduler& _scheduler;
  const settings::OpeningHours _hours;
  PanelPower& _panel;
  Hooks _hooks;
  bool _started = false;
  bool _open = true;
  bool _lit = true;
  QDateTime _until;
  double _wakeEndsMs = -1;
  ui::TimerHandle _nextLook;
  ui::TimerHandle _wakeEnd;
};

}  // namespace host
