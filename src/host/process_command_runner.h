#pragma once

// CommandRunner through QProcess: waits for the program to end, at most
// kTimeoutMs, after which it is killed and counts as failed.

#include "host/command_runner.h"

namespace host {

class ProcessCommandRunner final : public CommandRunner {
 public:
  static constexpr int kTimeoutMs = 5000;
  CommandResult run(const QString& program, const QStringList& arguments) override;
};

}  // namespace host
