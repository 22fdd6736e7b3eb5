#pragma once

#include "host/window_controller.h"

#include <QWidget>

namespace host {

// Drives a real top-level QWidget.
class QtWindowController final : public WindowController {
 public:
  explicit QtWindowController(QWidget* window) : _window(window) {}

  void ensureInitialized(Done done) override;
  void whenNativeWindowReady(Done done) override;
  void setTitleBarStyle(TitleBarStyle style, bool windowButtonVisible) override;
  bool isFullScreen() const override;
  void setFullScreen(bool fullScreen) override;
  bool isMaximized() const override;
  void unmaximize() override;
  bool isMinimized() const override;
  void restore() override;
  void setSize(QSize size) override;
  QSize size() const override;
  void setPosition(QPoint topLeft) override;
  void setBackgroundColor(QColor color) override;
  void setSkipTaskbar(bool skip) override;
  void setAsFrameless() override;
  void show() override;
  void focus() override;

 private:
  QWidget* _window;
};

}  // namespace host
