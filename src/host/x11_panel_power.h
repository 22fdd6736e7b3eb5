#pragma once

// PanelPower through the X server's DPMS extension: off forces the monitor's
// power level off (the signal goes, so a TV or panel sleeps), on brings it
// back and disables DPMS again, so that nothing but the hours ever blanks the
// kiosk. Without an X server or its DPMS extension (Wayland) it does nothing.

#include "host/panel_power.h"

namespace host {

class X11PanelPower final : public PanelPower {
 public:
  void setPanelOn(bool on) override;
  // Whether the running application's X server can power its output off.
  static bool available();

 private:
  bool _refusalLogged = false;
};

}  // namespace host
