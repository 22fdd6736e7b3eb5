#pragma once

// One slide mounted alone in a 1080 × 1920 host widget under a virtual
// scheduler, with pixel helpers for pictures of it.

#include "slides/slide_size.h"
#include "support/pixel_counts.h"
#include "surface/surface.h"
#include "time/virtual_scheduler.h"

#include <QImage>
#include <QRegion>
#include <QWidget>

namespace testing_support {

class SlideStage {
 public:
  static constexpr QSize kSize = slides::kSlideSize;

  explicit SlideStage(const ui::Surface& slide, int framesPerSecond = ui::VirtualScheduler::kFramesPerSecond);
  ~SlideStage();

  template <typename State>
  State* state() const {
    return static_cast<State*>(_mounted.state());
  }
  void advanceTo(double ms) { _scheduler.advanceTo(ms); }
  double nowMs() { return _scheduler.nowMs(); }
  ui::VirtualScheduler& scheduler() { return _scheduler; }
  // Disposes the mounted state, then mounts a fresh one (a new showing).
  void remount();
  void unmount() { _mounted.reset(); }
  // Shows the host and lets the platform expose it, so that repaints reach a
  // backing store.
  void show();
  // What the slide repaints, through its backing store, while virtual time
  // runs from `fromMs` to `toMs`.
  QRegion repaintedBetween(double fromMs, double toMs);
  // The slide painted at the present virtual instant.
  QImage grab();

 private:
  const ui::Surface& _slide;
  ui::VirtualScheduler _scheduler;
  QWidget _host;
  ui::MountedSurface _mounted;
};

}  // namespace testing_support
