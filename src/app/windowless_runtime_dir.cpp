#include "app/windowless_runtime_dir.h"

#include <QFile>
#include <QtGlobal>

#include <sys/stat.h>
#include <unistd.h>

namespace app {

namespace {

const char kRuntimeDirVariable[] = "XDG_RUNTIME_DIR";

}  // namespace

bool isUsableRuntimeDir(const QByteArray& path) {
  struct stat info {};
  return !path.isEmpty() && ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
         info.st_uid == ::geteuid() && (info.st_mode & 07777) == 0700;
}

WindowlessRuntimeDir::WindowlessRuntimeDir() {
  const QByteArray sessions = qgetenv(kRuntimeDirVariable);
  if (isUsableRuntimeDir(sessions)) return;
  // QTemporaryDir makes its folder 0700 under TMPDIR (else /tmp) with a
  // name nobody can guess or take first.
  auto own = std::make_unique<QTemporaryDir>();
  // Without one Qt still starts, with its own warning: nothing is hidden.
  if (!own->isValid()) return;
  if (qEnvironmentVariableIsSet(kRuntimeDirVariable)) _sessions = sessions;
  qputenv(kRuntimeDirVariable, QFile::encodeName(own->path()));
  _own = std::move(own);
}

WindowlessRuntimeDir::~WindowlessRuntimeDir() {
  // A name left pointing at the removed folder would have Qt make it again.
  if (!_own) return;
  if (_sessions)
    qputenv(kRuntimeDirVariable, *_sessions);
  else
    qunsetenv(kRuntimeDirVariable);
}

}  // namespace app
