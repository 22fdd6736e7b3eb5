#pragma once

// Asks the root-side checker over its Unix socket whether a code is the exit
// code (one connection per check, the line protocol of
// exit_check/exit_check_protocol.h). A checker that refuses the connection,
// closes it without a reply, answers nonsense or says nothing for
// kReplyTimeoutMs fails the check closed: Failed, never Accepted, with one
// warning on standard error (the kiosk's journal in the sessions).

#include "exit_check/exit_code_check.h"
#include "ui/time/scheduler.h"

#include <QString>

namespace host {

class SocketExitCodeCheck final : public exit_check::ExitCodeCheck {
 public:
  static constexpr int kReplyTimeoutMs = 3000;

  SocketExitCodeCheck(QString socketPath, ui::Scheduler& scheduler)
      : _socketPath(std::move(socketPath)), _scheduler(scheduler) {}

  void check(const QString& code, double nowMs, QObject* context, Done done) override;
  double waitLeftMs(double nowMs) const override { return nowMs < _waitEndMs ? _waitEndMs - nowMs : 0.0; }

 private:
  QString _socketPath;
  ui::Scheduler& _scheduler;
  double _waitEndMs = 0;
};

}  // namespace host
