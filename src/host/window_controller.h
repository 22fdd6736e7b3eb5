#pragma once

// The window operations the kiosk asks of the desktop, and the chain that
// brings its one window into kiosk shape before it is shown.

#include "host/display_info.h"

#include <QColor>
#include <QPoint>
#include <QSize>

#include <functional>

namespace host {

enum class TitleBarStyle { Normal, Hidden };

struct WindowOptions {
  TitleBarStyle titleBarStyle = TitleBarStyle::Normal;
  bool windowButtonVisible = true;
  QSize size;
  bool center = false;
  QColor backgroundColor;
  bool skipTaskbar = false;
};

class WindowController {
 public:
  using Done = std::function<void()>;
  virtual ~WindowController() = default;

  virtual void ensureInitialized(Done done) = 0;
  // Replies once the native window exists and could be shown.
  virtual void whenNativeWindowReady(Done done) = 0;
  virtual void setTitleBarStyle(TitleBarStyle style, bool windowButtonVisible) = 0;
  virtual bool isFullScreen() const = 0;
  virtual void setFullScreen(bool fullScreen) = 0;
  virtual bool isMaximized() const = 0;
  virtual void unmaximize() = 0;
  virtual bool isMinimized() const = 0;
  virtual void restore() = 0;
  virtual void setSize(QSize size) = 0;
  virtual QSize size() const = 0;
  virtual void setPosition(QPoint topLeft) = 0;
  virtual void setBackgroundColor(QColor color) = 0;
  virtual void setSkipTaskbar(bool skip) = 0;
  virtual void setAsFrameless() = 0;
  virtual void show() = 0;
  virtual void focus() = 0;
};

// Waits for the native window, then applies `options` in a fixed order
// (title bar; leave full screen, maximised, minimised; size; centre;
// background; taskbar) and finally calls `ready`.
void waitUntilReadyToShow(WindowController& controller, const DisplayInfo& displays,
                          const WindowOptions& options, std::function<void()> ready);

}  // namespace host
