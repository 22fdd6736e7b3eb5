#include "support/input_storm.h"

#include "app/taviro_kiosk_app.h"
#include "exit_lock/dialog_route.h"
#include "exit_lock/password_dialog.h"
#include "slideshow/slide_show_page.h"
#include "slideshow/time_display.h"
#include "support/dialog_keys.h"
#include "support/exit_flow_support.h"

#include <QApplication>
#include <QWheelEvent>
#include <QtTest>

#include <array>

namespace testing_support {

namespace {

using slideshow::SlideShowPageState;

constexpr char kRightCode[] = "9513";
constexpr double kCountdownMs =
    exit_lock::PasswordDialogState::kCountdownSeconds * exit_lock::PasswordDialogState::kCountdownTickMs;
// A movement has settled once its last frame has been drawn.
constexpr double kSettledAfterMs = SlideShowPageState::kMovementMs + 20;
// A person at the keypad taps this often.
constexpr int kMinKeyGapMs = 60;
constexpr int kMaxKeyGapMs = 500;
// Out of 1000 actions while the dialog is open, how many type the right code.
constexpr int kRightCodePerMille = 4;

constexpr std::array kKeys{Qt::Key_Escape,    Qt::Key_Return, Qt::Key_Space, Qt::Key_Left, Qt::Key_Right,
                           Qt::Key_PageDown,  Qt::Key_PageUp, Qt::Key_Home,  Qt::Key_End,  Qt::Key_Tab,
                           Qt::Key_Backspace, Qt::Key_1,      Qt::Key_9,     Qt::Key_Q,    Qt::Key_F4};

QPoint centreIn(QWidget* widget, QWidget* window) { return widget->mapTo(window, widget->rect().center()); }

}  // namespace

InputStorm::InputStorm(quint32 seed) : _random(seed) { _startKiosk(); }

InputStorm::~InputStorm() = default;

void InputStorm::_startKiosk() {
  _kiosk.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  _kiosk = std::make_unique<OffscreenKiosk>();
  // Nothing the storm checks is read from pixels, and rasterising the window
  // after every input event would cost most of the run; every widget still
  // takes its events, lays out and animates as on screen.
  _kiosk->window().setUpdatesEnabled(false);
  _page = 0;
  _advancing = true;
  _nextAdvanceMs = SlideShowPageState::kAdvanceIntervalMs;
  _lastAdvanceMs = -1e9;
  _dialogOpen = false;
  _confirmedWith.reset();
  _exitAtMs.reset();
}

SlideShowPageState* InputStorm::_carousel() { return carouselOf(_offscreenKiosk()); }

double InputStorm::_now() { return _offscreenKiosk().scheduler().nowMs(); }

bool InputStorm::run(qint64 events, double virtualMs) {
  const qint64 endEvents = _figures.events + events;
  const double endMs = _figures.virtualMs + virtualMs;
  while (!_failed() && _figures.events < endEvents) {
    // Quiet gaps stretch or shrink so that the events fill the virtual time asked for.
    const double leftMs = std::max(0.0, endMs - _figures.virtualMs);
    const double quietGapMs = 3.0 * leftMs / double(endEvents - _figures.events);
    _act(quietGapMs);
    _figures.virtualMs = _finishedKiosksMs + _now();
  }
  return !_failed();
}

void InputStorm::_act(double quietGapMs) {
  exit_lock::PasswordDialogState* dialog = openDialog(_offscreenKiosk());
  const int roll = int(_random.bounded(1000));
  if (dialog && !_exitAtMs) {
    if (roll < kRightCodePerMille) return _typeRightCode(dialog);
    if (roll < 700) return _tapDialog(dialog);
  }
  const int kind = int(_random.bounded(100));
  if (kind < 30) {
    _tapWindowAt(QPoint(1 + int(_random.bounded(1078)), 1 + int(_random.bounded(1918))),
                 _random.bounded(10, 900));
  } else if (kind < 45) {
    // Mostly quick enough to count as a double tap, now and then too slow.
    _doubleTapBadge(_random.bounded(8) ? _random.bounded(40, 250) : _random.bounded(250, 600));
  } else if (kind < 50) {
    const QPoint at = _random.bounded(2)
                          ? centreIn(_carousel()->timeDisplay(), &_offscreenKiosk().window())
                          : QPoint(1 + int(_random.bounded(1078)), 1 + int(_random.bounded(1918)));
    stampNextMouseEvent(_finishedKiosksMs + _now());
    QTest::mouseDClick(_offscreenKiosk().window().windowHandle(), Qt::LeftButton, {}, at);
    _figures.events += 4;
    _observeInput();
  } else if (kind < 65) {
    _drag();
  } else if (kind < 80) {
    _turnWheel();
  } else if (kind < 97) {
    _pressKey();
  } else {
    _requestClose();
  }
  const double gap = dialog ? _random.bounded(kMinKeyGapMs, kMaxKeyGapMs) : _random.bounded(2.0 * quietGapMs);
  _advanceTo(_now() + gap);
}

void InputStorm::_tapDialog(exit_lock::PasswordDialogState* dialog) {
  static const QStringList keys{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", QStringLiteral("←")};
  const int pick = int(_random.bounded(keys.size() + 3));
  QWidget* window = &_offscreenKiosk().window();
  QPoint at;
  if (pick < keys.size()) {
    at = centreIn(dialog->key(keys[pick]), window);
  } else if (pick == keys.size()) {
    at = centreIn(dialog->confirmButton(), window);
  } else if (pick == keys.size() + 1) {
    at = centreIn(dialog->cancelButton(), window);
  } else {
    at = QPoint(1 + int(_random.bounded(1078)),
                1 + int(_random.bounded(300)));  // the barrier above the dialog
  }
  _tapWindowAt(at, _random.bounded(20, 150));
  _advanceTo(_now() + _random.bounded(kMinKeyGapMs, kMaxKeyGapMs));
}

void InputStorm::_typeRightCode(exit_lock::PasswordDialogState* dialog) {
  QString keys = QString(dialog->input().size(), QChar('<')) + kRightCode + "k";
  for (QChar c : keys) {
    if (_failed() || openDialog(_offscreenKiosk()) != dialog) return;  // the countdown beat the typist
    _tapWindowAt(centreIn(dialogKey(dialog, c), &_offscreenKiosk().window()), 40);
    _advanceTo(_now() + kMinKeyGapMs);
  }
}

void InputStorm::_tapWindowAt(QPoint at, double holdMs) {
  _press(at);
  _advanceTo(_now() + holdMs);
  _release(at);
}

void InputStorm::_doubleTapBadge(double secondTapDelayMs) {
  const QPoint at = centreIn(_carousel()->timeDisplay(), &_offscreenKiosk().window());
  _tapWindowAt(at, 60);
  _advanceTo(_now() + secondTapDelayMs);
  _tapWindowAt(at + QPoint(int(_random.bounded(7)) - 3, int(_random.bounded(7)) - 3), 60);
}

void InputStorm::_drag() {
  QPoint at(1 + int(_random.bounded(1078)), 1 + int(_random.bounded(1918)));
  _press(at);
  for (int i = 0, moves = int(_random.bounded(3, 9)); i < moves && !_failed(); ++i) {
    at = QPoint(std::clamp(at.x() + int(_random.bounded(-300, 300)), 1, 1078),
                std::clamp(at.y() + int(_random.bounded(-200, 200)), 1, 1918));
    _advanceTo(_now() + _random.bounded(8, 120));
    // The kiosk may have ended and been started again meanwhile.
    stampNextMouseEvent(_finishedKiosksMs + _now());
    QTest::mouseMove(_offscreenKiosk().window().windowHandle(), at);
    ++_figures.events;
  }
  _release(at);
}

void InputStorm::_turnWheel() {
  const QPoint at(1 + int(_random.bounded(1078)), 1 + int(_random.bounded(1918)));
  QWidget* target = _offscreenKiosk().window().childAt(at);
  if (!target) target = &_offscreenKiosk().window();
  const int notches = int(_random.bounded(-5, 6)) * 120;
  const QPoint angle = _random.bounded(2) ? QPoint(0, notches) : QPoint(notches, 0);
  // Qt offers no public way to inject a wheel turn at the window, so it goes
  // to the widget under the pointer, which is where the window would send it.
  QWheelEvent wheel(target->mapFrom(&_offscreenKiosk().window(), at),
                    _offscreenKiosk().window().mapToGlobal(at), {}, angle, Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &wheel);
  ++_figures.events;
  _observeInput();
}

void InputStorm::_pressKey() {
  const Qt::Key key = kKeys[_random.bounded(int(kKeys.size()))];
  const Qt::KeyboardModifiers modifiers = key == Qt::Key_F4 ? Qt::AltModifier : Qt::NoModifier;
  QTest::keyClick(_offscreenKiosk().window().windowHandle(), key, modifiers);
  _figures.events += 2;
  _observeInput();
}

void InputStorm::_requestClose() {
  // What a window manager does on Alt+F4; the kiosk refuses it.
  _offscreenKiosk().window().windowHandle()->close();
  ++_figures.events;
  if (!_offscreenKiosk().window().isVisible()) _fail(QStringLiteral("a close request closed the window"));
  _observeInput();
}

// Each event carries the storm's virtual instant, as a window system stamps
// its events: the badge times its taps by those stamps. Counted over all of
// the storm's kiosks, the stamps never run backwards.
void InputStorm::_press(QPoint at) {
  stampNextMouseEvent(_finishedKiosksMs + _now());
  QTest::mousePress(_offscreenKiosk().window().windowHandle(), Qt::LeftButton, {}, at);
  ++_figures.events;
  _observeInput();
}

void InputStorm::_release(QPoint at) {
  stampNextMouseEvent(_finishedKiosksMs + _now());
  QTest::mouseRelease(_offscreenKiosk().window().windowHandle(), Qt::LeftButton, {}, at);
  ++_figures.events;
  _observeInput();
}

void InputStorm::_advanceTo(double ms) {
  while (!_failed()) {
    double step = ms;
    if (_advancing) step = std::min(step, _nextAdvanceMs);
    if (_dialogOpen) step = std::min(step, _dialogOpenedMs + kCountdownMs);
    // The virtual clock keeps whole microseconds, so "just before the exit"
    // is compared with that much slack or the clock never gets past it.
    if (_exitAtMs) step = std::min(step, _now() < *_exitAtMs - 1 - 1e-3 ? *_exitAtMs - 1 : *_exitAtMs);
    _offscreenKiosk().advanceTo(step);
    // What the event loop delivers between frames: layouts, polish and deferred deletes.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (_advancing && step == _nextAdvanceMs) {
      _page = (_page + 1) % int(slideshow::SlideShowPage().pages().size());
      _lastAdvanceMs = step;
      _nextAdvanceMs += SlideShowPageState::kAdvanceIntervalMs;
      ++_figures.pageMoves;
    }
    if (_dialogOpen && step == _dialogOpenedMs + kCountdownMs) {
      if (openDialog(_offscreenKiosk()))
        _fail(QStringLiteral("the countdown did not close the dialog after 10 s"));
      _dialogClosed(Close::ByCountdown);
    }
    _check();
    if (_exitAtMs && step == *_exitAtMs && !_failed()) {
      // The kiosk has ended; its supervisor starts the next one.
      ++_figures.exits;
      ++_figures.kiosks;
      _finishedKiosksMs += _now();
      _startKiosk();
      return;
    }
    if (step >= ms) return;
  }
}

void InputStorm::_observeInput() {
  if (_failed()) return;
  const bool carouselSaysOpen = _carousel()->isDialogOpen();
  exit_lock::PasswordDialogState* dialog = openDialog(_offscreenKiosk());
  if (!_dialogOpen && !_exitAtMs && dialog) {
    if (!carouselSaysOpen) _fail(QStringLiteral("a dialog is up but the carousel does not know it"));
    _dialogOpen = true;
    _dialogOpenedMs = _now();
    _advancing = false;
    ++_figures.dialogsOpened;
    QObject::connect(dialog->confirmButton(), &QAbstractButton::clicked, dialog,
                     [this, dialog] { _confirmedWith = dialog->input(); });
  } else if (_dialogOpen && !dialog) {
    _dialogClosed(Close::ByInput);
  }
  if (_confirmedWith) {
    const bool right = *_confirmedWith == kRightCode;
    _confirmedWith.reset();
    if (right != _exitAtMs.has_value())
      _fail(right ? QStringLiteral("the right code did not close the dialog for an exit")
                  : QStringLiteral("a wrong code closed the dialog"));
    if (!right) ++_figures.wrongConfirms;
  }
  _check();
}

void InputStorm::_dialogClosed(Close how) {
  _dialogOpen = false;
  const bool right = _confirmedWith && *_confirmedWith == kRightCode;
  if (_carousel()->isDialogOpen()) {
    // Closed with true: only a confirm of the right code may do that.
    if (how != Close::ByInput || !right)
      _fail(QStringLiteral("the dialog closed for an exit without the right code"));
    _exitAtMs = _now() + SlideShowPageState::kExitDelayMs;
    return;
  }
  if (right) _fail(QStringLiteral("the right code was refused"));
  _advancing = true;
  _nextAdvanceMs = _now() + SlideShowPageState::kAdvanceIntervalMs;
}

void InputStorm::_check() {
  if (_failed()) return;
  SlideShowPageState* c = _carousel();
  if (c->currentPage() != _page)
    return _fail(
        QStringLiteral("page %1 where the advance timer put page %2").arg(c->currentPage()).arg(_page));
  // A stray second advance timer would move the page off the model's schedule.
  const double settledOffset = double(_page) * c->slideStrip()->width();
  if (_now() - _lastAdvanceMs >= kSettledAfterMs && qAbs(c->slideStrip()->offset() - settledOffset) > 0.5)
    return _fail(QStringLiteral("the view rests at offset %1, not %2")
                     .arg(c->slideStrip()->offset())
                     .arg(settledOffset));
  if (c->isDialogOpen() != (_dialogOpen || _exitAtMs.has_value()))
    return _fail(QStringLiteral("the carousel's dialog flag is %1").arg(c->isDialogOpen()));
  const auto& statuses = _offscreenKiosk().processExit().statuses;
  const bool exitDue = _exitAtMs && _now() >= *_exitAtMs - 1e-3;  // whole microseconds, as above
  if (statuses != (exitDue ? QList<int>{0} : QList<int>{}))
    return _fail(QStringLiteral("%1 exit requests at this instant").arg(statuses.size()));
  int routes = 0, liveRoutes = 0;
  for (auto* route : _offscreenKiosk().window().findChildren<exit_lock::DialogRoute*>()) {
    ++routes;
    liveRoutes += route->isPopped() ? 0 : 1;
  }
  if (liveRoutes > 1) return _fail(QStringLiteral("%1 dialogs at once").arg(liveRoutes));
  const int registrations = _offscreenKiosk().scheduler().registeredCount();
  const int liveObjects = int(_offscreenKiosk().window().findChildren<QObject*>().size() +
                              QApplication::topLevelWidgets().size());
  _figures.maxRoutes = std::max(_figures.maxRoutes, routes);
  _figures.maxRegistrations = std::max(_figures.maxRegistrations, registrations);
  _figures.maxLiveObjects = std::max(_figures.maxLiveObjects, liveObjects);
  if (registrations > kMaxRegistrations)
    return _fail(QStringLiteral("%1 scheduler registrations").arg(registrations));
  if (liveObjects > kMaxLiveObjects) return _fail(QStringLiteral("%1 live objects").arg(liveObjects));
}

void InputStorm::_fail(const QString& what) {
  if (_failed()) return;
  _violation = QStringLiteral("after %1 events, %2 ms into kiosk %3: %4")
                   .arg(_figures.events)
                   .arg(_now(), 0, 'f', 3)
                   .arg(_figures.kiosks)
                   .arg(what);
}

}  // namespace testing_support
