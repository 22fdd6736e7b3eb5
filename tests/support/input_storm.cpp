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

InputStorm::InputStorm(quint32 seed) : _random(seed) { startKiosk(); }

InputStorm::~InputStorm() = default;

void InputStorm::startKiosk() {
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

SlideShowPageState* InputStorm::carousel() { return carouselOf(kiosk()); }

double InputStorm::now() { return kiosk().scheduler().nowMs(); }

bool InputStorm::run(qint64 events, double virtualMs) {
  const qint64 endEvents = _figures.events + events;
  const double endMs = _figures.virtualMs + virtualMs;
  while (!failed() && _figures.events < endEvents) {
    // Quiet gaps stretch or shrink so that the events fill the virtual time asked for.
    const double leftMs = std::max(0.0, endMs - _figures.virtualMs);
    const double quietGapMs = 3.0 * leftMs / double(endEvents - _figures.events);
    act(quietGapMs);
    _figures.virtualMs = _finishedKiosksMs + now();
  }
  return !failed();
}

void InputStorm::act(double quietGapMs) {
  exit_lock::PasswordDialogState* dialog = openDialog(kiosk());
  const int roll = int(_random.bounded(1000));
  if (dialog && !_exitAtMs) {
    if (roll < kRightCodePerMille) return typeRightCode(dialog);
    if (roll < 700) return tapDialog(dialog);
  }
  const int kind = int(_random.bounded(100));
  if (kind < 30) {
    tapWindowAt(QPoint(1 + int(_random.bounded(1078)), 1 + int(_random.bounded(1918))),
                _random.bounded(10, 900));
  } else if (kind < 45) {
    // Mostly quick enough to count as a double tap, now and then too slow.
    doubleTapBadge(_random.bounded(8) ? _random.bounded(40, 250) : _random.bounded(250, 600));
  } else if (kind < 50) {
    const QPoint at = _random.bounded(2)
                          ? centreIn(carousel()->timeDisplay(), &kiosk().window())
                          : QPoint(1 + int(_random.bounded(1078)), 1 + int(_random.bounded(1918)));
    stampNextMouseEvent(_finishedKiosksMs + now());
    QTest::mouseDClick(kiosk().window().windowHandle(), Qt::LeftButton, {}, at);
    _figures.events += 4;
    observeInput();
  } else if (kind < 65) {
    drag();
  } else if (kind < 80) {
    turnWheel();
  } else if (kind < 97) {
    pressKey();
  } else {
    requestClose();
  }
  const double gap = dialog ? _random.bounded(kMinKeyGapMs, kMaxKeyGapMs) : _random.bounded(2.0 * quietGapMs);
  advanceTo(now() + gap);
}

void InputStorm::tapDialog(exit_lock::PasswordDialogState* dialog) {
  static const QStringList keys{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", QStringLiteral("←")};
  const int pick = int(_random.bounded(keys.size() + 3));
  QWidget* window = &kiosk().window();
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
  tapWindowAt(at, _random.bounded(20, 150));
  advanceTo(now() + _random.bounded(kMinKeyGapMs, kMaxKeyGapMs));
}

void InputStorm::typeRightCode(exit_lock::PasswordDialogState* dialog) {
  QString keys = QString(dialog->input().size(), QChar('<')) + kRightCode + "k";
  for (QChar c : keys) {
    if (failed() || openDialog(kiosk()) != dialog) return;  // the countdown beat the typist
    tapWindowAt(centreIn(dialogKey(dialog, c), &kiosk().window()), 40);
    advanceTo(now() + kMinKeyGapMs);
  }
}

void InputStorm::tapWindowAt(QPoint at, double holdMs) {
  press(at);
  advanceTo(now() + holdMs);
  release(at);
}

void InputStorm::doubleTapBadge(double secondTapDelayMs) {
  const QPoint at = centreIn(carousel()->timeDisplay(), &kiosk().window());
  tapWindowAt(at, 60);
  advanceTo(now() + secondTapDelayMs);
  tapWindowAt(at + QPoint(int(_random.bounded(7)) - 3, int(_random.bounded(7)) - 3), 60);
}

void InputStorm::drag() {
  QPoint at(1 + int(_random.bounded(1078)), 1 + int(_random.bounded(1918)));
  press(at);
  for (int i = 0, moves = int(_random.bounded(3, 9)); i < moves && !failed(); ++i) {
    at = QPoint(std::clamp(at.x() + int(_random.bounded(-300, 300)), 1, 1078),
                std::clamp(at.y() + int(_random.bounded(-200, 200)), 1, 1918));
    advanceTo(now() + _random.bounded(8, 120));
    // The kiosk may have ended and been started again meanwhile.
    stampNextMouseEvent(_finishedKiosksMs + now());
    QTest::mouseMove(kiosk().window().windowHandle(), at);
    ++_figures.events;
  }
  release(at);
}

void InputStorm::turnWheel() {
  const QPoint at(1 + int(_random.bounded(1078)), 1 + int(_random.bounded(1918)));
  QWidget* target = kiosk().window().childAt(at);
  if (!target) target = &kiosk().window();
  const int notches = int(_random.bounded(-5, 6)) * 120;
  const QPoint angle = _random.bounded(2) ? QPoint(0, notches) : QPoint(notches, 0);
  // Qt offers no public way to inject a wheel turn at the window, so it goes
  // to the widget under the pointer, which is where the window would send it.
  QWheelEvent wheel(target->mapFrom(&kiosk().window(), at), kiosk().window().mapToGlobal(at), {}, angle,
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &wheel);
  ++_figures.events;
  observeInput();
}

void InputStorm::pressKey() {
  const Qt::Key key = kKeys[_random.bounded(int(kKeys.size()))];
  const Qt::KeyboardModifiers modifiers = key == Qt::Key_F4 ? Qt::AltModifier : Qt::NoModifier;
  QTest::keyClick(kiosk().window().windowHandle(), key, modifiers);
  _figures.events += 2;
  observeInput();
}

void InputStorm::requestClose() {
  // What a window manager does on Alt+F4; the kiosk refuses it.
  kiosk().window().windowHandle()->close();
  ++_figures.events;
  if (!kiosk().window().isVisible()) fail(QStringLiteral("a close request closed the window"));
  observeInput();
}

// Each event carries the storm's virtual instant, as a window system stamps
// its events: the badge times its taps by those stamps. Counted over all of
// the storm's kiosks, the stamps never run backwards.
void InputStorm::press(QPoint at) {
  stampNextMouseEvent(_finishedKiosksMs + now());
  QTest::mousePress(kiosk().window().windowHandle(), Qt::LeftButton, {}, at);
  ++_figures.events;
  observeInput();
}

void InputStorm::release(QPoint at) {
  stampNextMouseEvent(_finishedKiosksMs + now());
  QTest::mouseRelease(kiosk().window().windowHandle(), Qt::LeftButton, {}, at);
  ++_figures.events;
  observeInput();
}

void InputStorm::advanceTo(double ms) {
  while (!failed()) {
    double step = ms;
    if (_advancing) step = std::min(step, _nextAdvanceMs);
    if (_dialogOpen) step = std::min(step, _dialogOpenedMs + kCountdownMs);
    // The virtual clock keeps whole microseconds, so "just before the exit"
    // is compared with that much slack or the clock never gets past it.
    if (_exitAtMs) step = std::min(step, now() < *_exitAtMs - 1 - 1e-3 ? *_exitAtMs - 1 : *_exitAtMs);
    kiosk().advanceTo(step);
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
      if (openDialog(kiosk())) fail(QStringLiteral("the countdown did not close the dialog after 10 s"));
      dialogClosed(Close::ByCountdown);
    }
    check();
    if (_exitAtMs && step == *_exitAtMs && !failed()) {
      // The kiosk has ended; its supervisor starts the next one.
      ++_figures.exits;
      ++_figures.kiosks;
      _finishedKiosksMs += now();
      startKiosk();
      return;
    }
    if (step >= ms) return;
  }
}

void InputStorm::observeInput() {
  if (failed()) return;
  const bool carouselSaysOpen = carousel()->isDialogOpen();
  exit_lock::PasswordDialogState* dialog = openDialog(kiosk());
  if (!_dialogOpen && !_exitAtMs && dialog) {
    if (!carouselSaysOpen) fail(QStringLiteral("a dialog is up but the carousel does not know it"));
    _dialogOpen = true;
    _dialogOpenedMs = now();
    _advancing = false;
    ++_figures.dialogsOpened;
    QObject::connect(dialog->confirmButton(), &QAbstractButton::clicked, dialog,
                     [this, dialog] { _confirmedWith = dialog->input(); });
  } else if (_dialogOpen && !dialog) {
    dialogClosed(Close::ByInput);
  }
  if (_confirmedWith) {
    const bool right = *_confirmedWith == kRightCode;
    _confirmedWith.reset();
    if (right != _exitAtMs.has_value())
      fail(right ? QStringLiteral("the right code did not close the dialog for an exit")
                 : QStringLiteral("a wrong code closed the dialog"));
    if (!right) ++_figures.wrongConfirms;
  }
  check();
}

void InputStorm::dialogClosed(Close how) {
  _dialogOpen = false;
  const bool right = _confirmedWith && *_confirmedWith == kRightCode;
  if (carousel()->isDialogOpen()) {
    // Closed with true: only a confirm of the right code may do that.
    if (how != Close::ByInput || !right)
      fail(QStringLiteral("the dialog closed for an exit without the right code"));
    _exitAtMs = now() + SlideShowPageState::kExitDelayMs;
    return;
  }
  if (right) fail(QStringLiteral("the right code was refused"));
  _advancing = true;
  _nextAdvanceMs = now() + SlideShowPageState::kAdvanceIntervalMs;
}

void InputStorm::check() {
  if (failed()) return;
  SlideShowPageState* c = carousel();
  if (c->currentPage() != _page)
    return fail(
        QStringLiteral("page %1 where the advance timer put page %2").arg(c->currentPage()).arg(_page));
  // A stray second advance timer would move the page off the model's schedule.
  const double settledOffset = double(_page) * c->pageController()->width();
  if (now() - _lastAdvanceMs >= kSettledAfterMs && qAbs(c->pageController()->offset() - settledOffset) > 0.5)
    return fail(QStringLiteral("the view rests at offset %1, not %2")
                    .arg(c->pageController()->offset())
                    .arg(settledOffset));
  if (c->isDialogOpen() != (_dialogOpen || _exitAtMs.has_value()))
    return fail(QStringLiteral("the carousel's dialog flag is %1").arg(c->isDialogOpen()));
  const auto& statuses = kiosk().processExit().statuses;
  const bool exitDue = _exitAtMs && now() >= *_exitAtMs - 1e-3;  // whole microseconds, as above
  if (statuses != (exitDue ? QList<int>{0} : QList<int>{}))
    return fail(QStringLiteral("%1 exit requests at this instant").arg(statuses.size()));
  int routes = 0, liveRoutes = 0;
  for (auto* route : kiosk().window().findChildren<exit_lock::DialogRoute*>()) {
    ++routes;
    liveRoutes += route->isPopped() ? 0 : 1;
  }
  if (liveRoutes > 1) return fail(QStringLiteral("%1 dialogs at once").arg(liveRoutes));
  const int registrations = kiosk().scheduler().registeredCount();
  const int liveObjects =
      int(kiosk().window().findChildren<QObject*>().size() + QApplication::topLevelWidgets().size());
  _figures.maxRoutes = std::max(_figures.maxRoutes, routes);
  _figures.maxRegistrations = std::max(_figures.maxRegistrations, registrations);
  _figures.maxLiveObjects = std::max(_figures.maxLiveObjects, liveObjects);
  if (registrations > kMaxRegistrations)
    return fail(QStringLiteral("%1 scheduler registrations").arg(registrations));
  if (liveObjects > kMaxLiveObjects) return fail(QStringLiteral("%1 live objects").arg(liveObjects));
}

void InputStorm::fail(const QString& what) {
  if (failed()) return;
  _violation = QStringLiteral("after %1 events, %2 ms into kiosk %3: %4")
                   .arg(_figures.events)
                   .arg(now(), 0, 'f', 3)
                   .arg(_figures.kiosks)
                   .arg(what);
}

}  // namespace testing_support
