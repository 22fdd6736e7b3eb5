#pragma once

// Locks the window's size and frame; requests are fire-and-forget.

#include "host/fitting_window.h"

namespace host {

class WindowSizeService {
 public:
  virtual ~WindowSizeService() = default;
  virtual void setMinimumSize(int width, int height) = 0;
  virtual void setMaximumSize(int width, int height) = 0;
  virtual void setFrame(int left, int top, int width, int height) = 0;
};

// Sizes are the design's: the window itself always covers its output and is
// locked to it, and the frame places the design within its centred place.
// On an output of the design's size, design and window are one.
class QtWindowSizeService final : public WindowSizeService {
 public:
  explicit QtWindowSizeService(FittingWindow* window) : _window(window) {}
  void setMinimumSize(int width, int height) override { _window->setDesignMinimumSize({width, height}); }
  void setMaximumSize(int width, int height) override { _window->setDesignMaximumSize({width, height}); }
  void setFrame(int left, int top, int width, int height) override {
    _window->setDesignFrame({left, top, width, height});
  }

 private:
  FittingWindow* _window;
};

}  // namespace host
