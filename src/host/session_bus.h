#pragma once

// The kiosk talks to nobody on the desktop session's message bus: the service
// manager is told through its notify socket, and nobody uses assistive
// technology with a screen behind a shop window, where the only control is
// the deployer's hidden exit keypad. Qt's accessibility bridge nonetheless
// looks for that bus as soon as the first widget shows, and where there is
// none, which is the usual case for a kiosk started at boot, the bus library
// forks a helper to launch one. Qt 6.4 has no switch to leave the bridge out
// on X11 or Wayland, so the process declares instead that it has no bus.

namespace host {

// Must run before the QApplication is created.
void declineSessionBus();

}  // namespace host
