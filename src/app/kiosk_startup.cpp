/*
 * Supplies the window options and chains the start-up callbacks, so that showing the window and
 * installing the root both follow the controller's initialization.
 */
#include "app/kiosk_startup.h"

#include "slides/slide_size.h"

namespace app {

ui::WindowOptions kioskWindowOptions() {
  return {.titleBarStyle = ui::TitleBarStyle::Hidden,
          .windowButtonVisible = true,
          .size = slides::kSlideSize,
          .center = true,
          .backgroundColor = Qt::transparent,
          .skipTaskbar = false};
}

void startKiosk(ui::WindowController& controller, const ui::DisplayInfo& displays,
                std::function<void()> installRoot) {
  // `controller` and `displays` are captured by reference and must outlive the callbacks.
  controller.ensureInitialized([&controller, &displays, installRoot = std::move(installRoot)] {
    ui::waitUntilReadyToShow(controller, displays, kioskWindowOptions(), [&controller] {
      controller.setAsFrameless();
      controller.show();
      controller.focus();
    });
    installRoot();
  });
}

}  // namespace app
