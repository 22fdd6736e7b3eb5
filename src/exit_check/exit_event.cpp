/*
 * Turns an ExitEvent into the parts of a log line: its name, message ID, readable sentence and
 * structured fields. Names and IDs come from one constant table through facts(), while
 * eventMessage() words each kind itself. No function here keeps state, so the same event gives the
 * same text each time.
 */
#include "exit_check/exit_event.h"

#include <QList>

namespace exit_check {

namespace {

struct KindFacts {
  ExitEventKind kind;
  const char* name;
  const char* messageId;
};

// Rows are found by kind, not by position, so their order is free except for the first, which
// facts() falls back to. A new kind needs a row here and a case in eventMessage().
constexpr KindFacts kKinds[] = {
    {ExitEventKind::DialogOpened, "exit-dialog-opened", "21aad34ec836445f85f1af7b6eec0711"},
    {ExitEventKind::WrongCode, "exit-wrong-code", "bac393bfb1824a17a60a9c7feef30233"},
    {ExitEventKind::CodeAccepted, "exit-code-accepted", "7b47d6bca2e746839920305456cf402e"},
    {ExitEventKind::DialogCancelled, "exit-dialog-cancelled", "96457aac4af04a2ca8e918e462ff2b01"},
    {ExitEventKind::DialogTimedOut, "exit-dialog-timed-out", "9e479e0ceae74c97b30d84a12ccf4560"},
    {ExitEventKind::CallerWaits, "exit-caller-waits", "704b115906dc410fbbf5322f11e8f0cb"},
    {ExitEventKind::CheckFailed, "exit-check-failed", "fc8f9db5c88f45688f9044372d238ebc"},
    {ExitEventKind::LinesLeftOut, "exit-lines-left-out", "0ba61a7768c34d7f83160fa51e56edf5"},
};

// A kind without a row gets the first row's facts and would go out as exit-dialog-opened. The
// reference stays valid, as the table lives as long as the program.
const KindFacts& facts(ExitEventKind kind) {
  for (const KindFacts& known : kKinds)
    if (known.kind == kind) return known;
  return kKinds[0];
}

}  // namespace

QByteArray eventName(ExitEventKind kind) { return facts(kind).name; }

QByteArray eventMessageId(ExitEventKind kind) { return facts(kind).messageId; }

QString eventMessage(const ExitEvent& event) {
  switch (event.kind) {
    case ExitEventKind::DialogOpened:
      return QStringLiteral("exit dialog opened");
    case ExitEventKind::WrongCode:
      // With wrongInRow 3 and waitMs 0 the line ends at "(3 in a row)"; the wait is named only
      // when there is one.
      if (event.waitMs > 0)
        return QStringLiteral("wrong exit code (%1 in a row); checks wait %2 ms")
            .arg(event.wrongInRow)
            .arg(event.waitMs);
      return QStringLiteral("wrong exit code (%1 in a row)").arg(event.wrongInRow);
    case ExitEventKind::CodeAccepted:
      return QStringLiteral("exit code accepted");
    case ExitEventKind::DialogCancelled:
      return QStringLiteral("exit dialog cancelled");
    case ExitEventKind::DialogTimedOut:
      return QStringLiteral("exit dialog timed out");
    case ExitEventKind::CallerWaits:
      return QStringLiteral("exit code not checked: %1 wrong in a row, %2 ms left to wait")
          .arg(event.wrongInRow)
          .arg(event.waitMs);
    case ExitEventKind::CheckFailed:
      return QStringLiteral("exit code not checked: %1").arg(event.detail);
    // The name comes from leftOutKind, the kind that was dropped: leftOut 12 with WrongCode reads
    // "12 more exit-wrong-code lines left out in the last minute".
    case ExitEventKind::LinesLeftOut:
      return QStringLiteral("%1 more %2 lines left out in the last minute")
          .arg(event.leftOut)
          .arg(QString::fromLatin1(eventName(event.leftOutKind)));
  }
  // Reached only by a value outside the enumeration, since each listed kind returns above.
  return {};
}

// A WrongCode event with wrongInRow 3 and waitMs 0 gives TAVIRO_EVENT=exit-wrong-code and
// TAVIRO_WRONG_IN_ROW=3, with no wait field.
QList<QByteArray> eventFields(const ExitEvent& event) {
  QList<QByteArray> fields{"TAVIRO_EVENT=" + eventName(event.kind)};
  if (event.kind == ExitEventKind::WrongCode || event.kind == ExitEventKind::CallerWaits)
    fields << "TAVIRO_WRONG_IN_ROW=" + QByteArray::number(event.wrongInRow);
  // Goes by the value and not the kind, so a query must allow for the field being absent when
  // there is no wait.
  if (event.waitMs > 0) fields << "TAVIRO_WAIT_MS=" + QByteArray::number(event.waitMs);
  if (event.kind == ExitEventKind::LinesLeftOut)
    fields << "TAVIRO_LEFT_OUT=" + QByteArray::number(event.leftOut)
           << "TAVIRO_LEFT_OUT_EVENT=" + eventName(event.leftOutKind);
  return fields;
}

}  // namespace exit_check
