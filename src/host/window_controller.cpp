/*
 * Queues one callback for when the native window is ready; it applies the options, then leaves
 * `ready` to the event loop.
 */
#include "host/window_controller.h"

#include <QTimer>

namespace host {

void waitUntilReadyToShow(WindowController& controller, const DisplayInfo& displays,
                          const WindowOptions& options, std::function<void()> ready) {
  // `controller` and `displays` are held by reference and must outlive the wait; `options` is
  // copied, so the caller's may go.
  controller.whenNativeWindowReady([&controller, &displays, options, ready = std::move(ready)] {
    controller.setTitleBarStyle(options.titleBarStyle, options.windowButtonVisible);
    if (controller.isFullScreen()) controller.setFullScreen(false);
    if (controller.isMaximized()) controller.unmaximize();
    if (controller.isMinimized()) controller.restore();
    if (options.size.isValid()) controller.setSize(options.size);
    // Comes after the resize because the position is worked out from the size the controller then
    // reports.
    if (options.center) {
      controller.setPosition(centredPosition(controller.size(), displays.allDisplays(),
                                             displays.primaryDisplay(), displays.cursorScreenPoint()));
    }
    if (options.backgroundColor.isValid()) controller.setBackgroundColor(options.backgroundColor);
    controller.setSkipTaskbar(options.skipTaskbar);
    // Not awaited: the chain is finished once the callback has been started.
    QTimer::singleShot(0, ready);
  });
}

}  // namespace host
