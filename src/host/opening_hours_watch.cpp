/*
 * A timer runs _look once a minute; it reads the opening state, tells the hooks what changed and
 * calls _apply, which works out from that state and the touch deadline whether the panel is lit. A
 * touch during closed hours sets the deadline and goes straight to _apply, and so does the timer
 * at its end. Before start() has made the first look, touched() does nothing.
 */
#include "host/opening_hours_watch.h"

#include <QLocale>

namespace host {

OpeningHoursWatch::OpeningHoursWatch(ui::Scheduler& scheduler, const settings::OpeningHours& hours,
                                     PanelPower& panel, Hooks hooks, QObject* parent)
    : QObject(parent), _scheduler(scheduler), _hours(hours), _panel(panel), _hooks(std::move(hooks)) {}

QString OpeningHoursWatch::closedStatusLine(const QDateTime& until, bool litByTouch) {
  QString line = until.isValid()
                     ? QStringLiteral("Closed until %1").arg(QLocale::c().toString(until, "ddd HH:mm"))
                     : QStringLiteral("Closed");
  if (litByTouch) line += QStringLiteral("; lit by a touch");
  return line;
}

void OpeningHoursWatch::start(bool litByTouch) {
  // Around the clock there is nothing to watch: the kiosk behaves as it
  // always did, without a timer of its own.
  if (_hours.alwaysOpen()) return;
  // Comes before the first look, so that its _apply already finds the deadline and counts the
  // panel as lit.
  if (litByTouch) _wake();
  _look();
}

void OpeningHoursWatch::_wake() {
  _wakeEndsMs = _scheduler.nowMs() + kWakeMs;
  _wakeEnd.cancel();
  _wakeEnd = _scheduler.startDelay(this, kWakeMs, [this] { _apply(); });
}

void OpeningHoursWatch::touched() {
  if (!_started || _open) return;
  _wake();
  _apply();
}

void OpeningHoursWatch::_look() {
  const settings::OpeningState state = settings::openingStateAt(_hours, _scheduler.currentLocalDateTime());
  const bool changed = !_started || state.open != _open || state.until != _until;
  const bool openChanged = !_started || state.open != _open;
  _started = true;
  _open = state.open;
  _until = state.until;
  if (_open) {
    // Ends a wake still running at opening, so that it cannot light the panel again after a later
    // closing.
    _wakeEndsMs = -1;
    _wakeEnd.cancel();
  }
  if (openChanged && _hooks.openChanged) _hooks.openChanged(_open, _until);
  if (changed && _open && _hooks.closedStatus) _hooks.closedStatus({});
  _apply();
  _armNextLook();
}

void OpeningHoursWatch::_armNextLook() {
  const QTime time = _scheduler.currentLocalDateTime().time();
  const int intoMinute = time.second() * 1000 + time.msec();
  // At 20.5 seconds into a minute the delay is 39,500 ms plus kLookLateMs. Worked out afresh from
  // the clock each time, so lateness does not add up.
  _nextLook = _scheduler.startDelay(this, 60'000 - intoMinute + kLookLateMs, [this] { _look(); });
}

void OpeningHoursWatch::_apply() {
  const bool woken = !_open && _scheduler.nowMs() < _wakeEndsMs;
  const bool lit = _open || woken;
  if (!_open && _hooks.closedStatus) _hooks.closedStatus(closedStatusLine(_until, woken));
  if (lit == _lit) {
    // Said again each minute: DPMS may have been woken by someone else.
    if (!lit) _panel.setPanelOn(false);
    return;
  }
  _lit = lit;
  if (lit) {
    _panel.setPanelOn(true);
    if (_hooks.litChanged) _hooks.litChanged(true);
  } else {
    // The hook hears of the dark before the panel goes off, but of the light only after the panel
    // is on.
    if (_hooks.litChanged) _hooks.litChanged(false);
    _panel.setPanelOn(false);
  }
}

}  // namespace host
