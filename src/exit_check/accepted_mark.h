#pragma once

// The checker's word to the session's root helper that the exit code was
// accepted: a file in the checker's own runtime folder, which only root may
// write, holding the boot clock's seconds (as /proc/uptime counts them) at
// that moment. The kiosk's user can make its session end with status 0 in
// other ways; only a fresh mark makes such an end count as the exit code.

#include <QString>

namespace exit_check {

// Seconds since boot, suspend included, which no setting of the wall clock moves.
double bootClockSeconds();
// Replaces the mark at `path` in one step; false, with `error` set, if it could not.
bool writeAcceptedMark(const QString& path, QString* error);

}  // namespace exit_check
