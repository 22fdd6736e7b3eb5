#pragma once

// The line protocol on the checker's socket. A client connects, writes one
// request line and reads one reply line; the checker then closes the
// connection.
//
//   request:  CHECK <code>\n       <code>: 1 to 8 ASCII digits
//   replies:  OK\n                 the code is right; the wrong-code count starts again
//             WRONG <n> <ms>\n     wrong, the n-th in a row; ms > 0: checks now wait that long
//             WAIT <ms>\n          not checked: a wait is in force for ms more
//             BAD\n                not a request (or a line over kMaxLineBytes)
//             ERROR\n              the code could not be checked (the secret is unreadable)
//
// Only the kiosk's user and root may connect; a line must arrive within
// kRequestTimeoutMs of the connection; at most kMaxConnections are served at
// once, and a connection beyond that is closed at once.

#include <QByteArray>
#include <QString>

#include <optional>

#include "exit_check/exit_code_check.h"

namespace exit_check {

inline constexpr int kMaxLineBytes = 32;
inline constexpr int kRequestTimeoutMs = 2000;
inline constexpr int kMaxConnections = 8;

// The code of a well-formed request line (without its line end), or nothing.
std::optional<QString> parseCheckRequest(const QByteArray& line);
QByteArray checkRequest(const QString& code);

// The reply line for a check's outcome, and back; BAD and ERROR read as Failed.
QByteArray replyLine(const ExitCheckReply& reply);
std::optional<ExitCheckReply> parseReplyLine(const QByteArray& line);

}  // namespace exit_check
