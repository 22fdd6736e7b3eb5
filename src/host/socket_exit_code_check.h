#pragma once

// Asks the root-side checker over its Unix socket whether a code is the exit
// code (one connection per check, the line protocol of
// exit_check/exit_check_protocol.h). A checker that refuses the connection,
// closes it without a reply, answers nonsense or says nothing for
// kReplyTimeoutMs fails the check closed: Failed, never Accepted, with one
// warning on standard error and an exit-check-failed line in the event log.

#include "exit_check/event_log.h"
#include "exit_check/exit_code_check.h"
#include "time/scheduler.h"

#include <QString>

namespace host {

class SocketExitCodeCheck final : public exit_check::ExitCodeCheck {
 public:
  static constexpr int kReplyTimeoutMs = 3000;

  // The log, if any, must outlive the check.
  SocketExitCodeCheck(QString socketPath, ui::Scheduler& scheduler, exit_check::EventLog* events = nullptr)
      : _socketPath(std::move(socketPath)), _scheduler(scheduler), _events(events) {}

  void check(const QString& code, double nowMs, QObject* context, Done done) override;
  double waitLeftMs(double nowMs) const override { return nowMs < _waitEndMs ? _waitEndMs - nowMs : 0.0; }

 private:
  QString _socketPath;
  ui::Scheduler& _scheduler;
  exit_check::EventLog* _events;
  double _waitEndMs = 0;
};

}  // namespace host
