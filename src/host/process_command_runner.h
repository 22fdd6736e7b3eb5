#pragma once

// CommandRunner through QProcess: waits for the program to end, at most
// kTimeoutMs, after which it is killed and counts as failed. It blocks the
// event loop meanwhile: a change of the panel runs up to four cec-ctl
// commands, and four timeouts must stay well inside the service's 12 s
// watchdog (a CEC message, retries included, takes well under a second).

#include "host/command_runner.h"

namespace host {

class ProcessCommandRunner final : public CommandRunner {
 public:
  static constexpr int kTimeoutMs = 2000;
  CommandResult run(const QString& program, const QStringList& arguments) override;
};

}  // namespace host
