/*
 * Wraps each glow request in a job that fills the shared cache when it runs, not when it is
 * queued.
 */
#include "ui/glow_request.h"

#include "ui/paint/glow_cache.h"

namespace ui {

FrameWorkQueue::Job prepareGlowJob(GlowRequest request, qreal devicePixelRatio) {
  return [request = std::move(request), devicePixelRatio] {
    GlowCache& cache = GlowCache::shared();
    // The counter moves only on a cache miss, so a glow already held makes the job return false.
    const qint64 before = cache.blursComputed();
    cache.glow(request.text, request.font, request.blurRadius, devicePixelRatio);
    return cache.blursComputed() != before;
  };
}

void enqueueGlows(FrameWorkQueue& queue, const std::vector<GlowRequest>& requests, qreal devicePixelRatio) {
  for (const GlowRequest& request : requests) queue.enqueue(prepareGlowJob(request, devicePixelRatio));
}

}  // namespace ui
