/*
 * Hashes exit codes with libsodium and checks codes against a stored hash. Each function that
 * calls the library asks sodiumReady first, and a stored hash goes through paddedHash before
 * libsodium reads it. Failures come back as nothing or false, so none of them counts as a match.
 */
#include "settings/exit_code_setting.h"

#include <sodium.h>

#include <array>
#include <cstring>

namespace settings {

namespace {

bool sodiumReady() {
  // sodium_init returns 1 when the library was already initialised, so only a negative result is a
  // failure. The first answer is kept and a failure is not retried.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// libsodium reads a full crypto_pwhash_STRBYTES buffer, so a shorter string
// must sit in a zero-padded one.
std::optional<std::array<char, crypto_pwhash_STRBYTES>> paddedHash(const QByteArray& hash) {
  // The string needs room for its terminating zero, and a NUL inside would end it early for
  // libsodium.
  if (hash.size() >= int(crypto_pwhash_STRBYTES) || hash.contains('\0')) return std::nullopt;
  std::array<char, crypto_pwhash_STRBYTES> buffer{};
  std::memcpy(buffer.data(), hash.constData(), std::size_t(hash.size()));
  return buffer;
}

}  // namespace

QString exitCodeProblem(const QString& code) {
  if (code.isEmpty())
    return QStringLiteral("the exit code is empty; it needs 1 to %1 digits").arg(kMaxExitCodeDigits);
  for (QChar c : code) {
    if (c < u'0' || c > u'9') return QStringLiteral("the exit code may hold only the digits 0 to 9");
  }
  if (code.size() > kMaxExitCodeDigits)
    return QStringLiteral("the exit code has more than %1 digits").arg(kMaxExitCodeDigits);
  return {};
}

std::optional<QByteArray> hashExitCode(const QString& code) {
  if (!sodiumReady()) return std::nullopt;
  const QByteArray utf8 = code.toUtf8();
  std::array<char, crypto_pwhash_STRBYTES> out{};
  if (crypto_pwhash_str(out.data(), utf8.constData(), std::size_t(utf8.size()), kHashOpsLimit,
                        kHashMemLimitBytes) != 0)
    return std::nullopt;
  return QByteArray(out.data());
}

bool isValidExitCodeHash(const QByteArray& hash) {
  if (!sodiumReady()) return false;
  const auto padded = paddedHash(hash);
  // A result of 1 means a readable hash made with other limits, which is accepted; -1 means an
  // unreadable one.
  return padded && crypto_pwhash_str_needs_rehash(padded->data(), kHashOpsLimit, kHashMemLimitBytes) != -1;
}

bool exitCodeMatchesHash(const QString& code, const QByteArray& hash) {
  if (!sodiumReady()) return false;
  const auto padded = paddedHash(hash);
  if (!padded) return false;
  const QByteArray utf8 = code.toUtf8();
  return crypto_pwhash_str_verify(padded->data(), utf8.constData(), std::size_t(utf8.size())) == 0;
}

}  // namespace settings
