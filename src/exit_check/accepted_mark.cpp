/*
 * Stamps the moment an exit code was accepted with the boot clock's time.
 */
#include "exit_check/accepted_mark.h"

#include <QSaveFile>

#include <time.h>

namespace exit_check {

double bootClockSeconds() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// QSaveFile writes a temporary file that commit() renames into place, and commit() fails if the
// write did, so a failure leaves an earlier mark as it was.
bool writeAcceptedMark(const QString& path, QString* error) {
  QSaveFile file(path);
  if (file.open(QIODevice::WriteOnly)) {
    file.write(QByteArray::number(bootClockSeconds(), 'f', 3) + '\n');
    if (file.commit()) return true;
  }
  *error = QStringLiteral("cannot record the accepted code in %1: %2").arg(path, file.errorString());
  return false;
}

}  // namespace exit_check
