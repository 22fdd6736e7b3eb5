#pragma once

// The whole kiosk window, 1080 × 1920, driven by a virtual scheduler, so a
// frame at any instant after start can be painted without a display or a
// wall clock. The preview tool, the frame benchmark and the tests use it.

#include "app/kiosk_window.h"
#include "app/taviro_kiosk_app.h"
#include "host/output_fit.h"
#include "settings/kiosk_config.h"
#include "slides/slide_size.h"
#include "time/virtual_scheduler.h"

#include <QImage>

#include <memory>

namespace app {

// The platform services a virtual kiosk hands its screens; those left null
// are replaced by ones that do nothing.
struct VirtualKioskPlatform {
  host::WindowSizeService* windowSize = nullptr;
  host::ProcessExit* processExit = nullptr;
};

class VirtualKiosk {
 public:
  static constexpr QSize kWindowSize = slides::kSlideSize;
  using Platform = VirtualKioskPlatform;

  explicit VirtualKiosk(const settings::KioskConfig& config = {}, Platform platform = {});
  ~VirtualKiosk();

  ui::VirtualScheduler& scheduler() { return _scheduler; }
  KioskWindow& window() { return *_window; }

  void advanceTo(double ms) { _scheduler.advanceTo(ms); }
  // Paints the whole window as it stands now.
  QImage grab();
  // What an output of `outputPixels` (as the panel scans it) shows now: the
  // window fitted as the kiosk fits it after turning the output by
  // `rotation` degrees for a panel mounted that far clockwise.
  QImage grabOutput(QSize outputPixels, int rotation, const settings::ScaleChoice& scale);

 private:
  class NullPlatform;
  std::unique_ptr<NullPlatform> _nullPlatform;
  ui::VirtualScheduler _scheduler;
  const TaviroKioskApp _root;
  std::unique_ptr<KioskWindow> _window;
};

}  // namespace app
