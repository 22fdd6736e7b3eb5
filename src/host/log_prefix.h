#pragma once

// Log lines on standard error carry the program's name, so that the journal
// files them under the unit that runs it; Qt's own warnings included.

#include <QByteArray>

namespace host {

// Installs a Qt message handler that writes every line of every message,
// formatted as Qt would (QT_MESSAGE_PATTERN still applies), after
// "<programName>: ". Call before constructing the application object, so
// that the platform plugin's complaints get the prefix too.
void installLogPrefix(const QByteArray& programName);

}  // namespace host
