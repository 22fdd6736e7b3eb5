/*
 * Puts window sizing behind an interface, so callers need no real widget; the Qt version passes
 * each call straight on to its QWidget.
 */
#pragma once

// Locks the window's size and frame; requests are fire-and-forget.

#include <QWidget>

namespace ui {

class WindowSizeService {
 public:
  virtual ~WindowSizeService() = default;
  virtual void setMinimumSize(int width, int height) = 0;
  virtual void setMaximumSize(int width, int height) = 0;
  virtual void setFrame(int left, int top, int width, int height) = 0;
};

class QtWindowSizeService final : public WindowSizeService {
 public:
  explicit QtWindowSizeService(QWidget* window) : _window(window) {}
  void setMinimumSize(int width, int height) override { _window->setMinimumSize(width, height); }
  void setMaximumSize(int width, int height) override { _window->setMaximumSize(width, height); }
  void setFrame(int left, int top, int width, int height) override {
    _window->setGeometry(left, top, width, height);
  }

 private:
  // Not owned: nothing here deletes it, so the window must outlive the last call made through the
  // service.
  QWidget* _window;
};

}  // namespace ui
