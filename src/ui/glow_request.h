#pragma once

// One glow a screen will ask the shared GlowCache for, named ahead of time so
// that it can be blurred before the frame that first draws it.

#include "ui/frame_work_queue.h"

#include <QFont>
#include <QString>

#include <vector>

namespace ui {

struct GlowRequest {
  QString text;
  QFont font;
  double blurRadius = 0.0;  // as the painter asks for it; the cache quantises it

  bool operator==(const GlowRequest&) const = default;
};

// A job that blurs the glow into the shared cache; it does nothing, and says
// so, when the cache already holds it.
// Glows are kept per device pixel ratio: the one of the surface they will be drawn on.
FrameWorkQueue::Job prepareGlowJob(GlowRequest request, qreal devicePixelRatio);
void enqueueGlows(FrameWorkQueue& queue, const std::vector<GlowRequest>& requests, qreal devicePixelRatio);

}  // namespace ui
