#pragma once

// The window-size and process-exit services the screens use. The product
// installs the Qt ones for its window; tests install recording fakes.

#include "ui/platform/process_exit.h"
#include "ui/platform/window_size_service.h"

namespace ui {

struct PlatformServices {
  WindowSizeService* windowSize = nullptr;
  ProcessExit* processExit = nullptr;
};

PlatformServices& platformServices();

class ScopedPlatformServices {
 public:
  explicit ScopedPlatformServices(PlatformServices services);
  ~ScopedPlatformServices();

 private:
  PlatformServices _previous;
};

}  // namespace ui
