#pragma once

// The Wayland session's way through closed hours. Debian 12's cage has no
// way to power its output off, so the kiosk run with --leave-when-closed
// leaves when the panel goes dark (kClosedStatus); the session then ends
// cage, so that the kernel's console gets the display back and blanks it
// (powered down), and runs the kiosk with --wait-while-closed: no window,
// STATUS= "Closed until …" and the watchdog's pings, until kWakeBeforeOpeningMs
// before the opening time (status 0) or a press on the seat's input devices (kTouchedStatus), after
// which the session starts cage and the kiosk again (lit for a touch's minute
// after a press).

#include "app/kiosk_command_line.h"

namespace app {

// Starting cage and the kiosk on a slow box takes seconds, so the wait ends
// this long before opening, and a kiosk whose panel goes dark this close to
// opening stays (black) instead of leaving: the first slide is on time.
inline constexpr int kWakeBeforeOpeningMs = 30'000;
inline constexpr int kStayBeforeOpeningMs = 2 * kWakeBeforeOpeningMs;

// Returns the exit status.
int runClosedWait(const KioskCommand& command, int argc, char** argv);

}  // namespace app
