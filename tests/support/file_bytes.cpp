/*
 * Reads or replaces a whole file in one call.
 */
#include "support/file_bytes.h"

#include <QFile>

namespace testing_support {

QByteArray readFile(const QString& path) {
  QFile file(path);
  // An empty file gives the same result as an unreadable one.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // A short write is fatal too.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
    qFatal("cannot write %s", qPrintable(path));
}

}  // namespace testing_support
