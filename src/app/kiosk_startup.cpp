/*
 * Gives the window its kiosk shape through the controller and installs the root without waiting
 * for the window to show.
 */
#include "app/kiosk_startup.h"

#include "slides/slide_size.h"

namespace app {

host::WindowOptions kioskWindowOptions() {
  return {.titleBarStyle = host::TitleBarStyle::Hidden,
          .windowButtonVisible = true,
          .size = slides::kSlideSize,
          .center = true,
          .backgroundColor = Qt::transparent,
          .skipTaskbar = false};
}

void startKiosk(host::WindowController& controller, const host::DisplayInfo& displays,
                std::function<void()> installRoot) {
  // `controller` and `displays` are captured by reference and must outlive the callbacks;
  // `installRoot` is moved in, so the closure owns it.
  controller.ensureInitialized([&controller, &displays, installRoot = std::move(installRoot)] {
    host::waitUntilReadyToShow(controller, displays, kioskWindowOptions(), [&controller] {
      controller.setAsFrameless();
      controller.show();
      controller.focus();
    });
    installRoot();
  });
}

}  // namespace app
