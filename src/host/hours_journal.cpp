/*
 * Builds the fields of one journal entry for an opening change and sends them, or prints the
 * message text when the journal does not take them. The MESSAGE field has to stay first in the
 * list, because the fallback prints the first field.
 */
#include "host/hours_journal.h"

#include <QLocale>

#include <systemd/sd-journal.h>

#include <sys/stat.h>
#include <sys/uio.h>

#include <cstdio>
#include <vector>

namespace host {

namespace {
const QByteArray kOpenedMessageId = QByteArrayLiteral("7bdb1058ebc94b9ebd61b9a386ebce57");
const QByteArray kClosedMessageId = QByteArrayLiteral("0f45b668650b40af980251a1a8dfcf64");
}  // namespace

QList<QByteArray> openingChangeFields(bool open, const QDateTime& until) {
  QString message = open ? QStringLiteral("opening hours: open") : QStringLiteral("opening hours: closed");
  if (until.isValid())
    message += QStringLiteral(" until %1").arg(QLocale::c().toString(until, "ddd yyyy-MM-dd HH:mm"));
  if (!open) message += QStringLiteral(", the panel is off on purpose");
  QList<QByteArray> fields{"MESSAGE=" + message.toUtf8(),
                           "MESSAGE_ID=" + (open ? kOpenedMessageId : kClosedMessageId),
                           QByteArray("TAVIRO_EVENT=") + (open ? "opened" : "closed")};
  // ISODate writes no offset for a plain local time; converted first, 18:00 at two hours ahead of
  // UTC ends in "T18:00:00+02:00".
  if (until.isValid())
    fields << "TAVIRO_UNTIL=" + until.toOffsetFromUtc(until.offsetFromUtc()).toString(Qt::ISODate).toUtf8();
  return fields;
}

void logOpeningChange(bool open, const QDateTime& until) {
  QList<QByteArray> fields = openingChangeFields(open, until);
  fields << "PRIORITY=5"
         << "SYSLOG_IDENTIFIER=taviro-kiosk";
  std::vector<iovec> vector;
  // The entries point into the byte arrays of fields, which must stay unchanged until the send is
  // done.
  for (QByteArray& field : fields) vector.push_back({field.data(), std::size_t(field.size())});
  struct stat socket {};
  // sd_journal_sendv also returns 0 when the socket does not exist, so its result alone would not
  // lead to the fallback.
  const bool listens = ::stat("/run/systemd/journal/socket", &socket) == 0 && S_ISSOCK(socket.st_mode);
  if (listens && sd_journal_sendv(vector.data(), int(vector.size())) == 0) return;
  std::fprintf(stderr, "taviro-kiosk: %s\n", fields.first().mid(8).constData());
}

}  // namespace host
