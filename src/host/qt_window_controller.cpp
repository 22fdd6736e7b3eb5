#include "host/qt_window_controller.h"

#include <QPalette>
#include <QTimer>

namespace host {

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
