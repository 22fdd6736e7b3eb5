#pragma once

// Gives a run that opens no window a runtime folder of its own when the
// session offers none it could use, for the lifetime of the object, which
// must be created before the application object and outlive it. Qt 6.4's
// GUI application looks in the runtime folder as it starts (for a sandbox's
// flatpak-info), and without a usable one (XDG_RUNTIME_DIR unset, as for root
// over ssh or sudo, or naming another user's folder, as su leaves it) it
// warns and makes /tmp/runtime-<user> itself, which stays behind. A run that
// only checks a file or draws into an image uses nothing of the session's, so
// a fresh private folder, removed at the end, is all Qt needs.

#include <QByteArray>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace app {

class WindowlessRuntimeDir {
 public:
  WindowlessRuntimeDir();
  WindowlessRuntimeDir(const WindowlessRuntimeDir&) = delete;
  WindowlessRuntimeDir& operator=(const WindowlessRuntimeDir&) = delete;
  ~WindowlessRuntimeDir();

 private:
  std::unique_ptr<QTemporaryDir> _own;  // null while the session's folder serves
  std::optional<QByteArray> _sessions;  // XDG_RUNTIME_DIR as it was, if it was set
};

// Whether Qt takes `path` as this process's runtime folder without a word:
// a folder owned by the effective user, mode 0700.
bool isUsableRuntimeDir(const QByteArray& path);

}  // namespace app
