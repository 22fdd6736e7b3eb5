#include "host/cursor_hider.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QTabletEvent>
#include <QWindow>

#include <cmath>

namespace host {

namespace {

// Every pointer event reaches a QWindow first and is then handed on to the
// widget under the pointer; counting only the window's copy sees each move
// once. Qt keeps moves that no widget tracks away from widgets, but still
// passes them through application event filters, so nothing is missed.
bool isPointerMove(QObject* watched, QEvent* event) {
  if (!event->spontaneous() || !qobject_cast<QWindow*>(watched)) return false;
  if (event->type() == QEvent::TabletMove) return true;
  if (event->type() != QEvent::MouseMove) return false;
  // Qt turns a touch that nobody handles into mouse events of its own making.
  return static_cast<QMouseEvent*>(event)->source() == Qt::MouseEventNotSynthesized;
}

}  // namespace

CursorHider::CursorHider(ui::Scheduler& scheduler, settings::CursorMode mode, QObject* parent)
    : QObject(parent), _scheduler(scheduler), _mode(mode) {}

CursorHider::~CursorHider() { _setHidden(false); }

void CursorHider::start() {
  switch (_mode) {
    case settings::CursorMode::Shown:
      return;
    case settings::CursorMode::Hidden:
      _setHidden(true);
      return;
    case settings::CursorMode::Auto:
      qApp->installEventFilter(this);
      _lastMoveMs = _scheduler.nowMs();
      _armIdleTimer(kIdleMs);
      return;
  }
}

bool CursorHider::eventFilter(QObject* watched, QEvent* event) {
  if (isPointerMove(watched, event)) _pointerMoved();
  return false;
}

void CursorHider::_pointerMoved() {
  _lastMoveMs = _scheduler.nowMs();
  _setHidden(false);
  // One timer that re-arms itself for the rest of the idle time, rather than
  // a new registration for every one of a hundred moves a second.
  if (!_idleTimer.isActive()) _armIdleTimer(kIdleMs);
}

void CursorHider::_armIdleTimer(double delayMs) {
  _idleTimer = _scheduler.startDelay(this, int(std::ceil(delayMs)), [this] { _onIdleTimer(); });
}

void CursorHider::_onIdleTimer() {
  const double rested = _scheduler.nowMs() - _lastMoveMs;
  if (rested >= kIdleMs)
    _setHidden(true);
  else
    _armIdleTimer(kIdleMs - rested);
}

// The application override cursor covers every widget of the kiosk, the exit
// dialog's included, whatever cursor a widget sets for itself.
void CursorHider::_setHidden(bool hidden) {
  if (hidden == _hidden) return;
  _hidden = hidden;
  if (hidden)
    QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
  else
    QGuiApplication::restoreOverrideCursor();
}

}  // namespace host
