/*
 * Answers exit-code checks over a local socket, one request to a connection. _accept() turns away
 * peers by uid and by the number already served, and _serve() then waits for a whole line, passes
 * its code to the checker and closes after the reply. All connections share one checker and one
 * clock, so a wait that one client causes holds for the others too.
 */
#include "exit_check/exit_check_server.h"

#include "exit_check/exit_check_protocol.h"

#include <QLocalSocket>
#include <QTimer>

#include <sys/socket.h>

#include <cstdio>
#include <memory>

namespace exit_check {

namespace {

// The kernel supplies these credentials for a Unix socket, so the uid does not rest on anything
// the client sends.
std::optional<uid_t> peerUid(const QLocalSocket* socket) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
    return std::nullopt;
  return credentials.uid;
}

}  // namespace

ExitCheckServer::ExitCheckServer(ExitCodeChecker& checker, QSet<uid_t> allowedUids, QObject* parent)
    : QObject(parent), _checker(checker), _allowedUids(std::move(allowedUids)) {
  // The checker measures its waits on this clock, so it must run before the first request and
  // never be restarted.
  _clock.start();
  // Pending connections beyond the ones served wait in the kernel's queue.
  _server.setMaxPendingConnections(kMaxConnections);
  connect(&_server, &QLocalServer::newConnection, this, [this] { _accept(); });
}

bool ExitCheckServer::listen(const QString& path) {
  // A socket file left by an earlier run would make listen() fail with the address in use.
  QLocalServer::removeServer(path);
  return _server.listen(path);
}

bool ExitCheckServer::listenOnDescriptor(qintptr descriptor) { return _server.listen(descriptor); }

void ExitCheckServer::_accept() {
  while (QLocalSocket* socket = _server.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    const std::optional<uid_t> uid = peerUid(socket);
    if (!uid || !_allowedUids.contains(*uid)) {
      qWarning("refused a connection from uid %d", uid ? int(*uid) : -1);
      socket->abort();
      socket->deleteLater();
      continue;
    }
    if (_connections >= kMaxConnections) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    _serve(socket);
  }
}

void ExitCheckServer::_serve(QLocalSocket* socket) {
  ++_connections;
  // The place is freed when the socket object is deleted, which deleteLater() puts off until after
  // the disconnection. Refused sockets never reach this point and are not counted.
  connect(socket, &QObject::destroyed, this, [this] { --_connections; });
  // A client that never finishes its line loses its place.
  QTimer::singleShot(kRequestTimeoutMs, socket, [socket] { socket->abort(); });
  auto answered = std::make_shared<bool>(false);
  connect(socket, &QLocalSocket::readyRead, socket, [this, socket, answered] {
    // One request a connection: what follows the line is not read.
    if (*answered) return;
    // Part of a line may arrive first: up to kMaxLineBytes without a line end just waits for the
    // next readyRead or the timeout.
    if (!socket->canReadLine()) {
      if (socket->bytesAvailable() > kMaxLineBytes) {
        *answered = true;
        socket->write("BAD\n");
        socket->disconnectFromServer();
      }
      return;
    }
    *answered = true;
    QByteArray line = socket->readLine(kMaxLineBytes + 2);
    // A line longer than the read limit comes back without its line end.
    if (!line.endsWith('\n')) {
      socket->write("BAD\n");
      socket->disconnectFromServer();
      return;
    }
    line.chop(1);
    const std::optional<QString> code = parseCheckRequest(line);
    socket->write(code ? replyLine(_checker.check(*code, double(_clock.elapsed()))) : QByteArray("BAD\n"));
    socket->disconnectFromServer();
  });
}

}  // namespace exit_check
