#include "exit_check/journal_event_log.h"

#include <QList>

#include <systemd/sd-journal.h>

#include <sys/stat.h>
#include <sys/uio.h>

#include <cstdio>
#include <vector>

namespace exit_check {

namespace {

// sd_journal_send reports success when no journal listens at all.
bool journalListens() {
  struct stat socket {};
  return ::stat("/run/systemd/journal/socket", &socket) == 0 && S_ISSOCK(socket.st_mode);
}

}  // namespace

void JournalEventLog::record(const ExitEvent& event) {
  const ExitEventKind kind = event.kind;
  // A wait or a failure is worth a technician's look; the rest is the record.
  const int priority = kind == ExitEventKind::CheckFailed || kind == ExitEventKind::CallerWaits ? 4 : 5;
  const QByteArray message = eventMessage(event).toUtf8();
  QList<QByteArray> fields{"MESSAGE=" + message, "MESSAGE_ID=" + eventMessageId(kind),
                           "PRIORITY=" + QByteArray::number(priority), "SYSLOG_IDENTIFIER=" + _identifier};
  fields << eventFields(event);
  std::vector<iovec> vector;
  vector.reserve(std::size_t(fields.size()));
  for (QByteArray& field : fields) vector.push_back({field.data(), std::size_t(field.size())});
  if (journalListens() && sd_journal_sendv(vector.data(), int(vector.size())) == 0) return;
  std::fprintf(stderr, "%s: %s (%s)\n", _identifier.constData(), message.constData(),
               eventName(kind).constData());
}

}  // namespace exit_check
