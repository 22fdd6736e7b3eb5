#pragma once

// A seeded, reproducible storm of random input through the whole kiosk in
// virtual time: presses and releases anywhere, double taps on the badge,
// drags, wheel turns, keys (Alt+F4 among them), close requests, and taps on
// every key, button and the barrier of the exit dialog, now and then the
// right code. The kiosk's invariants are checked throughout; the first one
// broken stops the storm. Shared by the suite's storm test and the long
// storm benchmark.

#include "support/test_support.h"

#include <QRandomGenerator>
#include <QString>

#include <memory>
#include <optional>

namespace exit_lock {
class PasswordDialogState;
}
namespace slideshow {
class SlideShowPageState;
}

namespace testing_support {

struct StormFigures {
  qint64 events = 0;  // input events delivered: each press, release, move, wheel turn, key and close request
  double virtualMs = 0;  // summed over every kiosk the storm ran
  int kiosks = 1;        // a right code ends one; the storm then starts the next, as a supervisor would
  int dialogsOpened = 0;
  int wrongConfirms = 0;
  int exits = 0;
  int pageMoves = 0;
  int maxRegistrations = 0;
  int maxLiveObjects = 0;
  int maxRoutes = 0;
};

class InputStorm {
 public:
  // Far above what a healthy kiosk reaches (measured: 14 and 61), far
  // below what a leak of one object per event reaches within minutes.
  static constexpr int kMaxRegistrations = 60;
  static constexpr int kMaxLiveObjects = 400;

  explicit InputStorm(quint32 seed);
  ~InputStorm();

  // Delivers about `events` input events spread over about `virtualMs` of
  // virtual time; false at the first broken invariant.
  bool run(qint64 events, double virtualMs);
  const StormFigures& figures() const { return _figures; }
  const QString& violation() const { return _violation; }

 private:
  enum class Close { ByInput, ByCountdown };

  OffscreenKiosk& _offscreenKiosk() { return *_kiosk; }
  slideshow::SlideShowPageState* _carousel();
  double _now();
  void _startKiosk();

  // One random action: a tap, a double tap, a drag, a key...
  void _act(double quietGapMs);
  void _tapDialog(exit_lock::PasswordDialogState* dialog);
  void _typeRightCode(exit_lock::PasswordDialogState* dialog);
  void _tapWindowAt(QPoint at, double holdMs);
  void _doubleTapBadge(double secondTapDelayMs);
  void _drag();
  void _turnWheel();
  void _pressKey();
  void _requestClose();

  void _press(QPoint at);
  void _release(QPoint at);
  // Advances virtual time, stopping at every instant where the model expects
  // the kiosk to change by itself, and checks the kiosk at each.
  void _advanceTo(double ms);
  // Reads what an input event just did: a dialog opened or closed, a code confirmed.
  void _observeInput();
  void _dialogClosed(Close how);
  void _check();
  void _fail(const QString& what);
  bool _failed() const { return !_violation.isEmpty(); }

  QRandomGenerator _random;
  std::unique_ptr<OffscreenKiosk> _kiosk;
  StormFigures _figures;
  QString _violation;
  double _finishedKiosksMs = 0;

  // The model: what the carousel must show, derived only from the advance
  // timer's schedule and the instants at which the dialog opened and closed.
  int _page = 0;
  bool _advancing = true;
  double _nextAdvanceMs = 0;
  double _lastAdvanceMs = -1e9;
  bool _dialogOpen = false;
  double _dialogOpenedMs = 0;
  std::optional<QString> _confirmedWith;
  std::optional<double> _exitAtMs;
};

}  // namespace testing_support
