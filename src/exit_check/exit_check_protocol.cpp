/*
 * Turns exit-code checks and their outcomes into single text lines and back. A request is written
 * by checkRequest() and read by parseCheckRequest(); its answer passes through replyLine() and
 * parseReplyLine(). The writers append the line end, while the parsers expect it already removed
 * and return nothing for a malformed line.
 */
#include "exit_check/exit_check_protocol.h"

#include "settings/exit_code_setting.h"

#include <QList>

namespace exit_check {

namespace {

// Nine digits at most, so the largest value, 999999999, fits an int; signs and spaces are refused.
std::optional<int> number(const QByteArray& text) {
  if (text.isEmpty() || text.size() > 9) return std::nullopt;
  for (const char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  return text.toInt();
}

}  // namespace

std::optional<QString> parseCheckRequest(const QByteArray& line) {
  static const QByteArray prefix = "CHECK ";
  if (!line.startsWith(prefix)) return std::nullopt;
  const QByteArray code = line.mid(prefix.size());
  if (code.isEmpty() || code.size() > settings::kMaxExitCodeDigits) return std::nullopt;
  for (const char c : code)
    if (c < '0' || c > '9') return std::nullopt;
  return QString::fromLatin1(code);
}

QByteArray checkRequest(const QString& code) { return "CHECK " + code.toLatin1() + '\n'; }

// A WAIT line carries no count: a Wait reply with wrongInRow 12 and waitMs 800 becomes "WAIT 800"
// and parses back with wrongInRow 0.
QByteArray replyLine(const ExitCheckReply& reply) {
  switch (reply.kind) {
    case ExitCheckReply::Kind::Accepted:
      return "OK\n";
    case ExitCheckReply::Kind::Wrong:
      return "WRONG " + QByteArray::number(reply.wrongInRow) + ' ' + QByteArray::number(reply.waitMs) + '\n';
    case ExitCheckReply::Kind::Wait:
      return "WAIT " + QByteArray::number(reply.waitMs) + '\n';
    case ExitCheckReply::Kind::Failed:
      break;
  }
  return "ERROR\n";
}

std::optional<ExitCheckReply> parseReplyLine(const QByteArray& line) {
  // split() keeps empty words, so even an empty line has a first word, and "WAIT  5" with two
  // spaces makes three words and is refused.
  const QList<QByteArray> words = line.split(' ');
  const QByteArray& word = words.first();
  if (words.size() == 1 && word == "OK") return ExitCheckReply{ExitCheckReply::Kind::Accepted};
  if (words.size() == 1 && (word == "ERROR" || word == "BAD")) return ExitCheckReply{};
  if (words.size() == 3 && word == "WRONG") {
    const auto inRow = number(words[1]);
    const auto waitMs = number(words[2]);
    if (inRow && waitMs) return ExitCheckReply{ExitCheckReply::Kind::Wrong, *inRow, *waitMs};
  }
  if (words.size() == 2 && word == "WAIT") {
    if (const auto waitMs = number(words[1])) return ExitCheckReply{ExitCheckReply::Kind::Wait, 0, *waitMs};
  }
  return std::nullopt;
}

}  // namespace exit_check
