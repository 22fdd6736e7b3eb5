#pragma once

// The journal's line when the shop opens or closes, like the exit events: a
// TAVIRO_EVENT (opened, closed) and a MESSAGE_ID of its own, with the time of
// the next change in TAVIRO_UNTIL (ISO 8601 with the offset), so that
// monitoring can tell a panel dark on purpose from a failed one.

#include <QByteArray>
#include <QDateTime>
#include <QList>

namespace host {

// MESSAGE=, TAVIRO_EVENT=, TAVIRO_UNTIL= (when there is a next change) and MESSAGE_ID=.
QList<QByteArray> openingChangeFields(bool open, const QDateTime& until);
// Sends them to the journal, or to stderr where no journal listens.
void logOpeningChange(bool open, const QDateTime& until);

}  // namespace host
