#include "host/window_controller.h"

#include <QPalette>
#include <QTimer>

namespace host {

void waitUntilReadyToShow(WindowController& controller, const DisplayInfo& displays,
                          const WindowOptions& options, std::function<void()> ready) {
  controller.whenNativeWindowReady([&controller, &displays, options, ready = std::move(ready)] {
    controller.setTitleBarStyle(options.titleBarStyle, options.windowButtonVisible);
    if (controller.isFullScreen()) controller.setFullScreen(false);
    if (controller.isMaximized()) controller.unmaximize();
    if (controller.isMinimized()) controller.restore();
    if (options.size.isValid()) controller.setSize(options.size);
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

void QtWindowController::ensureInitialized(Done done) { QTimer::singleShot(0, _window, std::move(done)); }

void QtWindowController::whenNativeWindowReady(Done done) {
  _window->winId();  // creates the native window without showing it
  QTimer::singleShot(0, _window, std::move(done));
}

// Qt has no "hidden title bar with the window buttons kept" style; the title
// bar goes with the frame when the window is made frameless.
void QtWindowController::setTitleBarStyle(TitleBarStyle, bool) {}

bool QtWindowController::isFullScreen() const { return _window->isFullScreen(); }

void QtWindowController::setFullScreen(bool fullScreen) {
  _window->setWindowState(fullScreen ? _window->windowState() | Qt::WindowFullScreen
                                     : _window->windowState() & ~Qt::WindowFullScreen);
}

bool QtWindowController::isMaximized() const { return _window->isMaximized(); }

void QtWindowController::unmaximize() {
  _window->setWindowState(_window->windowState() & ~Qt::WindowMaximized);
}

bool QtWindowController::isMinimized() const { return _window->isMinimized(); }

void QtWindowController::restore() { _window->setWindowState(_window->windowState() & ~Qt::WindowMinimized); }

void QtWindowController::setSize(QSize size) { _window->resize(size); }

QSize QtWindowController::size() const { return _window->size(); }

void QtWindowController::setPosition(QPoint topLeft) { _window->move(topLeft); }

void QtWindowController::setBackgroundColor(QColor color) {
  QPalette palette = _window->palette();
  palette.setColor(QPalette::Window, color);
  _window->setPalette(palette);
}

void QtWindowController::setSkipTaskbar(bool skip) {
  // A Qt::Tool window is the only portable way to leave the taskbar.
  // Changing flags recreates the native window, so leave equal flags alone.
  if (_window->windowFlags().testFlag(Qt::Tool) != skip) _window->setWindowFlag(Qt::Tool, skip);
}

void QtWindowController::setAsFrameless() {
  if (!_window->windowFlags().testFlag(Qt::FramelessWindowHint))
    _window->setWindowFlag(Qt::FramelessWindowHint, true);
}

void QtWindowController::show() { _window->show(); }

void QtWindowController::focus() {
  _window->raise();
  _window->activateWindow();
  _window->setFocus(Qt::ActiveWindowFocusReason);
}

}  // namespace host
