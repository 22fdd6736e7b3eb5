#pragma once

// Whether another user can open a file for reading, as the kernel answers
// that user's own process: a child process takes on the user's ids and
// groups and opens the file, so that modes, ACLs and every folder on the way
// count exactly as they will for the user. Needs root (for another user's
// ids); the child makes system calls only, so threads do it no harm.

#include <QByteArray>
#include <QString>

namespace app {

struct ReadAsUser {
  enum class Outcome { Opened, Refused, NoSuchUser, NotChecked };
  Outcome outcome;
  QString reason;  // Refused: why open() failed; NotChecked: what stopped the check
};

ReadAsUser openAsUser(const QString& path, const QByteArray& user);

}  // namespace app
