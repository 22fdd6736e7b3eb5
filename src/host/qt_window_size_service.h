#pragma once

#include "host/fitting_window.h"
#include "host/window_size_service.h"

namespace host {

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
