#pragma once

// Whole-file reads and writes for tests that prepare and inspect files.

#include <QByteArray>
#include <QString>

namespace testing_support {

// The file's bytes, or empty if it cannot be read.
QByteArray readFile(const QString& path);
// Replaces the file's bytes; a test cannot go on without them, so a failure is fatal.
void writeFile(const QString& path, const QByteArray& bytes);

}  // namespace testing_support
