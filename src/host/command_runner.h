#pragma once

// Runs a program to its end and hands back how it ended and what it said; an
// interface of its own, so that what a class decides to run is tested without
// running anything.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace host {

struct CommandResult {
  // False when the program could not be started at all (not installed).
  bool started = false;
  // The exit status; nonzero too when it crashed or ran past its time.
  int exitCode = -1;
  QByteArray output;
  QByteArray error;
};

class CommandRunner {
 public:
  virtual ~CommandRunner() = default;
  virtual CommandResult run(const QString& program, const QStringList& arguments) = 0;
};

}  // namespace host
