#pragma once

// Serves ExitCodeChecker on a Unix stream socket with the line protocol of
// exit_check_protocol.h: the listening socket systemd hands over (socket
// activation) or a path of its own for tests. A peer whose uid is not one of
// the allowed ones (SO_PEERCRED) is closed without a word.
//
// It runs in its own small program, outside the kiosk's window and time
// layers, so Qt's timers serve it directly.

#include "exit_check/exit_code_checker.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QObject>
#include <QSet>

#include <sys/types.h>

namespace exit_check {

class ExitCheckServer final : public QObject {
  Q_OBJECT
 public:
  ExitCheckServer(ExitCodeChecker& checker, QSet<uid_t> allowedUids, QObject* parent = nullptr);

  // Either one; false with errorString() set when it cannot listen.
  bool listen(const QString& path);
  bool listenOnDescriptor(qintptr descriptor);
  QString errorString() const { return _server.errorString(); }
  int connectionCount() const { return _connections; }

 private:
  void _accept();
  void _serve(class QLocalSocket* socket);

  ExitCodeChecker& _checker;
  QSet<uid_t> _allowedUids;
  QLocalServer _server;
  QElapsedTimer _clock;
  int _connections = 0;
};

}  // namespace exit_check
