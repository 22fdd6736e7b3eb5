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

// Queues the steps that blur each glow into the shared cache, a large glow's
// passes one per frame; a step does nothing, and says so, once the cache
// holds its glow. Glows are kept per device pixel ratio: the one of the
// surface they will be drawn on.
void enqueueGlows(FrameWorkQueue& queue, const std::vector<GlowRequest>& requests, qreal devicePixelRatio);

}  // namespace ui
