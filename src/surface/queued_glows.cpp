/*
 * Splits the blurring of each requested glow into queue jobs, all of one glow's before the next's.
 */
#include "surface/queued_glows.h"

#include "paint/glow_cache.h"

#include <memory>

namespace ui {

void enqueueGlows(FrameWorkQueue& queue, const std::vector<GlowRequest>& requests, qreal devicePixelRatio) {
  for (const GlowRequest& request : requests) {
    // Shared by its jobs, which outlive this loop.
    auto preparation = std::make_shared<GlowCache::Preparation>(
        GlowCache::shared(), request.text, request.font, request.blurRadius, devicePixelRatio);
    for (int step = 0; step < preparation->stepCount(); ++step)
      queue.enqueue([preparation] { return preparation->step(); });
  }
}

}  // namespace ui
