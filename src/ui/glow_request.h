#pragma once

// One glow a screen will ask the shared GlowCache for, named ahead of time so
// that it can be blurred before the frame that first draws it.

#include "ui/frame_work_queue.h"

#include <QFont>
#include <QRgb>
#include <QString>

#include <vector>

namespace ui {

struct GlowRequest {
  QString text;
  QFont font;
  double blurRadius = 0.0;  // as the painter asks for it; the cache quantises it
  QRgb color = 0;           // opaque, as paintStyledText asks for it

  bool operator==(const GlowRequest&) const = default;
};

// A job that blurs the glow into the shared cache; it does nothing, and says
// so, when the cache already holds it.
FrameWorkQueue::Job prepareGlowJob(GlowRequest request);
void enqueueGlows(FrameWorkQueue& queue, const std::vector<GlowRequest>& requests);

}  // namespace ui
