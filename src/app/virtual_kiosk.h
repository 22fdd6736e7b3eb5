#pragma once

// The whole kiosk window, 1080 × 1920, driven by a virtual scheduler, so a
// frame at any instant after start can be painted without a display or a
// wall clock. The preview tool, the frame benchmark and the tests use it.

#include "app/kiosk_window.h"
#include "ui/platform_services.h"
#include "ui/time/virtual_scheduler.h"

#include <QImage>

#include <memory>

namespace app {

class VirtualKiosk {
 public:
  static constexpr QSize kWindowSize{1080, 1920};

  // Services left null are replaced by ones that only record nothing.
  explicit VirtualKiosk(ui::PlatformServices services = {});
  ~VirtualKiosk();

  ui::VirtualScheduler& scheduler() { return *_scheduler; }
  KioskWindow& window() { return *_window; }

  void advanceTo(double ms) { _scheduler->advanceTo(ms); }
  // Paints the whole window as it stands now.
  QImage grab();

 private:
  class NullServices;
  std::unique_ptr<NullServices> _nullServices;
  ui::ScopedVirtualScheduler _scheduler;
  std::unique_ptr<ui::ScopedPlatformServices> _services;
  std::unique_ptr<KioskWindow> _window;
};

}  // namespace app
