#pragma once

// The start-up sequence: ready the window controller, bring the window into
// kiosk shape without waiting for it, and install the application root at once.

#include "host/window_controller.h"

#include <functional>

namespace app {

// Hidden title bar, 1080 × 1920 portrait, centred, transparent, in the taskbar.
host::WindowOptions kioskWindowOptions();

void startKiosk(host::WindowController& controller, const host::DisplayInfo& displays,
                std::function<void()> installRoot);

}  // namespace app
