#pragma once

// Locks the window's size and frame; requests are fire-and-forget.

namespace host {

class WindowSizeService {
 public:
  virtual ~WindowSizeService() = default;
  virtual void setMinimumSize(int width, int height) = 0;
  virtual void setMaximumSize(int width, int height) = 0;
  virtual void setFrame(int left, int top, int width, int height) = 0;
};

}  // namespace host
