#pragma once

// Turns the panel's picture off and on, as the opening hours want it; a
// platform that cannot does nothing.

namespace host {

class PanelPower {
 public:
  virtual ~PanelPower() = default;
  // Idempotent: the hours' watch says it again at every minute, so that a
  // panel someone else woke (the X server on a key press) goes dark again.
  virtual void setPanelOn(bool on) = 0;
};

}  // namespace host
