#pragma once

// The exit code setting: held only as a libsodium argon2 password hash, never
// in the clear. The deployer's hash reaches the exit dialog inside its
// description; without one the hash of the code the kiosk is deployed with
// applies.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <optional>

namespace settings {

inline constexpr int kMaxExitCodeDigits = 8;
// Cheap enough to verify on the UI thread within one frame (about 7 ms on
// the kiosk's two cores); a code of at most 8 digits gains little from more.
inline constexpr unsigned long long kHashOpsLimit = 3;
inline constexpr std::size_t kHashMemLimitBytes = 4u << 20;
// The deployed code, hashed with the limits above.
inline constexpr char kDefaultExitCodeHash[] =
    "$argon2id$v=19$m=4096,t=3,p=1$m5Baf5TBASuq6eEr1i9cSQ$Ggo/aQFz3yhoBlLf4ru4n8YAYjA1NK4MeLXh7X4cD0k";

// An empty string for 1 to 8 decimal digits, otherwise why the code is refused.
QString exitCodeProblem(const QString& code);
// A new salted hash of a code, or nothing if hashing failed.
std::optional<QByteArray> hashExitCode(const QString& code);
// Whether libsodium accepts `hash` as a password hash string it can verify.
bool isValidExitCodeHash(const QByteArray& hash);
bool exitCodeMatchesHash(const QString& code, const QByteArray& hash);

}  // namespace settings
