/*
 * Answers inside the call to check(), in one of three ways: still waiting, accepted or wrong.
 * _wrongInRow is its own count, kept even without a throttle.
 */
#include "exit_lock/local_exit_code_check.h"

#include "settings/exit_code_setting.h"

#include <cmath>

namespace exit_lock {

using exit_check::ExitCheckReply;
using exit_check::ExitEventKind;

void LocalExitCodeCheck::check(const QString& code, double nowMs, QObject* context, Done done) {
  ExitCheckReply reply;
  // During a wait the code is not compared and no count changes, so even the right code gets Wait.
  if (const double left = waitLeftMs(nowMs); left > 0) {
    reply = {ExitCheckReply::Kind::Wait, _wrongInRow, int(std::ceil(left))};
    if (_events)
      _events->record(
          {.kind = ExitEventKind::CallerWaits, .wrongInRow = _wrongInRow, .waitMs = reply.waitMs});
  } else if (settings::exitCodeMatchesHash(code, _hash)) {
    _wrongInRow = 0;
    if (_throttle) _throttle->recordRight();
    if (_events) _events->record({.kind = ExitEventKind::CodeAccepted});
    reply = {ExitCheckReply::Kind::Accepted};
  } else {
    ++_wrongInRow;
    // Must come before the reply is built, so that waitMs includes a wait this very code started.
    if (_throttle) _throttle->recordWrong(nowMs);
    reply = {ExitCheckReply::Kind::Wrong, _wrongInRow, int(std::ceil(waitLeftMs(nowMs)))};
    if (_events)
      _events->record({.kind = ExitEventKind::WrongCode, .wrongInRow = _wrongInRow, .waitMs = reply.waitMs});
  }
  if (context) done(reply);
}

}  // namespace exit_lock
