#pragma once

// Glows blurred into the shared cache ahead of the frames that draw them, in
// steps run by a surface's FrameWorkQueue.

#include "paint/glow_request.h"
#include "surface/frame_work_queue.h"

#include <vector>

namespace ui {

// Queues the steps that blur each glow into the shared cache, a large glow's
// passes one per frame; a step does nothing, and says so, once the cache
// holds its glow. Glows are kept per device pixel ratio: the one of the
// surface they will be drawn on.
void enqueueGlows(FrameWorkQueue& queue, const std::vector<GlowRequest>& requests, qreal devicePixelRatio);

}  // namespace ui
