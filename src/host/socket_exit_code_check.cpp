#include "host/socket_exit_code_check.h"

#include "exit_check/exit_check_protocol.h"

#include <QLocalSocket>
#include <QPointer>

#include <memory>

namespace host {

namespace {

using exit_check::ExitCheckReply;

// One check's connection: answers once, then is gone.
struct PendingCheck {
  QPointer<QObject> context;
  exit_check::ExitCodeCheck::Done done;
  bool answered = false;
};

}  // namespace

void SocketExitCodeCheck::check(const QString& code, double nowMs, QObject* context, Done done) {
  auto* socket = new QLocalSocket;
  auto pending = std::make_shared<PendingCheck>(PendingCheck{context, std::move(done), false});
  const auto finish = [this, socket, pending, nowMs](const ExitCheckReply& reply, const QString& failure) {
    if (pending->answered) return;
    pending->answered = true;
    if (!failure.isEmpty()) {
      qWarning("the exit code could not be checked: %s; it is not accepted", qPrintable(failure));
      if (_events) _events->record({.kind = exit_check::ExitEventKind::CheckFailed, .detail = failure});
    }
    if (reply.kind == ExitCheckReply::Kind::Wait ||
        (reply.kind == ExitCheckReply::Kind::Wrong && reply.waitMs > 0))
      _waitEndMs = nowMs + reply.waitMs;
    if (reply.kind == ExitCheckReply::Kind::Accepted) _waitEndMs = 0;
    socket->disconnect();
    socket->abort();
    socket->deleteLater();
    if (pending->context) pending->done(reply);
  };
  QObject::connect(socket, &QLocalSocket::connected, socket,
                   [socket, code] { socket->write(exit_check::checkRequest(code)); });
  const auto readReply = [socket, finish] {
    if (!socket->canReadLine()) {
      if (socket->bytesAvailable() > exit_check::kMaxLineBytes)
        finish({}, QStringLiteral("the checker's reply is too long"));
      return false;
    }
    QByteArray line = socket->readLine();
    line.chop(1);
    const auto reply = exit_check::parseReplyLine(line);
    if (!reply)
      finish({}, QStringLiteral("the checker answered \"%1\"").arg(QString::fromLatin1(line.left(40))));
    else
      finish(*reply, reply->kind == ExitCheckReply::Kind::Failed
                         ? QStringLiteral("the checker answered %1").arg(QString::fromLatin1(line))
                         : QString());
    return true;
  };
  QObject::connect(socket, &QLocalSocket::readyRead, socket, readReply);
  // A reply and the end of the connection may come in one read.
  QObject::connect(socket, &QLocalSocket::errorOccurred, socket, [this, socket, finish, readReply] {
    if (socket->error() == QLocalSocket::PeerClosedError && readReply()) return;
    finish({}, QStringLiteral("%1: %2").arg(_socketPath, socket->errorString()));
  });
  QObject::connect(socket, &QLocalSocket::disconnected, socket, [this, finish, readReply] {
    if (readReply()) return;
    finish({}, QStringLiteral("%1 closed without a reply").arg(_socketPath));
  });
  // The timer's context is the socket: once the check is answered, it is
  // gone, and the timer with it. (A handle kept in `pending` would hold the
  // callback that holds `pending`.)
  _scheduler.startDelay(socket, kReplyTimeoutMs, [this, finish] {
    finish({}, QStringLiteral("%1 gave no reply within %2 ms").arg(_socketPath).arg(kReplyTimeoutMs));
  });
  socket->connectToServer(_socketPath);
}

}  // namespace host
