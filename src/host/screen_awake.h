#pragma once

// Keeps the display awake while the kiosk runs. On X11 the server's screen
// saver goes off and DPMS is disabled where the server has that extension;
// on every other platform nothing happens.

namespace host {

// Acts on the X server of the running QGuiApplication, if it has one.
void keepScreenAwake();

}  // namespace host
