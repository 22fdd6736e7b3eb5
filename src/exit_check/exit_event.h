#pragma once

// One line of the exit attempts' record: what happened at the exit dialog or
// the checker, with the count of wrong codes in a row and a wait, never the
// digits typed. Each kind has a name a fleet queries (TAVIRO_EVENT=) and a
// MESSAGE_ID of its own.

#include <QByteArray>
#include <QString>

namespace exit_check {

enum class ExitEventKind {
  DialogOpened,
  WrongCode,
  CodeAccepted,
  DialogCancelled,
  DialogTimedOut,
  CallerWaits,   // the checker held a check back: too many wrong codes in a row
  CheckFailed,   // the code could not be checked (checker unreachable, secret unreadable)
  LinesLeftOut,  // the storm limiter's summary of a kind's lines it dropped
};

struct ExitEvent {
  ExitEventKind kind = ExitEventKind::DialogOpened;
  int wrongInRow = 0;                                       // WrongCode, CallerWaits
  int waitMs = 0;                                           // WrongCode (a wait it started), CallerWaits
  int leftOut = 0;                                          // LinesLeftOut
  ExitEventKind leftOutKind = ExitEventKind::DialogOpened;  // LinesLeftOut
  QString detail;                                           // CheckFailed: why; never a code
};

// "exit-wrong-code" and so on: the TAVIRO_EVENT value.
QByteArray eventName(ExitEventKind kind);
// 32 hex digits, as the journal wants a MESSAGE_ID.
QByteArray eventMessageId(ExitEventKind kind);
// The human line, MESSAGE=.
QString eventMessage(const ExitEvent& event);
// "TAVIRO_EVENT=…", "TAVIRO_WRONG_IN_ROW=…", …: the structured fields
// beside MESSAGE, MESSAGE_ID and PRIORITY.
QList<QByteArray> eventFields(const ExitEvent& event);

}  // namespace exit_check
