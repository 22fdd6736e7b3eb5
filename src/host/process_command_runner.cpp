#include "host/process_command_runner.h"

#include <QProcess>

namespace host {

CommandResult ProcessCommandRunner::run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  CommandResult result;
  if (!process.waitForStarted(kTimeoutMs)) return result;
  result.started = true;
  if (!process.waitForFinished(kTimeoutMs)) {
    process.kill();
    process.waitForFinished(kTimeoutMs);
    result.error = QByteArrayLiteral("no answer within 2 s");
    return result;
  }
  result.output = process.readAllStandardOutput();
  result.error = process.readAllStandardError();
  result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  return result;
}

}  // namespace host
