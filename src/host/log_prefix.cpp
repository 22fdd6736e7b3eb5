/*
 * Splits each formatted Qt message into lines and writes them to stderr, each behind the prefix.
 */
#include "host/log_prefix.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdio>

namespace host {

namespace {

QByteArray g_prefix;

void writePrefixed(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  QString formatted = qFormatLogMessage(type, context, message);
  // Otherwise a message ending in a newline would add an empty prefixed line.
  if (formatted.endsWith(u'\n')) formatted.chop(1);
  QByteArray out;
  for (const QString& line : formatted.split(u'\n')) out += g_prefix + line.toLocal8Bit() + '\n';
  // One write per message keeps lines from several threads whole.
  std::fwrite(out.constData(), 1, size_t(out.size()), stderr);
  std::fflush(stderr);
}

}  // namespace

void installLogPrefix(const QByteArray& programName) {
  // Set before the handler is installed, since the handler reads it without a lock.
  g_prefix = programName + ": ";
  qInstallMessageHandler(writePrefixed);
}

}  // namespace host
