#pragma once

// Checks an exit code the dialog collected and answers later, on the event
// loop, through a callback that never runs once its context object is gone.
// Either the kiosk checks its own settings' hash (a kiosk started by hand) or
// it asks the root-side checker, which alone can read the hash on a deployed
// box. A check that cannot be made answers Failed: nothing is ever accepted
// for want of an answer.

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace exit_check {

struct ExitCheckReply {
  enum class Kind { Accepted, Wrong, Wait, Failed };
  Kind kind = Kind::Failed;
  int wrongInRow = 0;  // Wrong, Wait
  int waitMs = 0;      // Wrong: a wait this code started; Wait: what is left of it
};

class ExitCodeCheck {
 public:
  using Done = std::function<void(const ExitCheckReply&)>;
  virtual ~ExitCodeCheck() = default;

  // `nowMs` is the caller's monotonic clock; `done` runs once, unless
  // `context` is destroyed first.
  virtual void check(const QString& code, double nowMs, QObject* context, Done done) = 0;
  // What is left, as far as this side knows, of a wait the last answer
  // started; for a dialog opened again during it.
  virtual double waitLeftMs(double nowMs) const = 0;
};

}  // namespace exit_check
