#include "ui/glow_request.h"

#include "ui/paint/glow_cache.h"

namespace ui {

FrameWorkQueue::Job prepareGlowJob(GlowRequest request) {
  return [request = std::move(request)] {
    GlowCache& cache = GlowCache::shared();
    const qint64 before = cache.blursComputed();
    cache.glow(request.text, request.font, request.blurRadius, request.color);
    return cache.blursComputed() != before;
  };
}

void enqueueGlows(FrameWorkQueue& queue, const std::vector<GlowRequest>& requests) {
  for (const GlowRequest& request : requests) queue.enqueue(prepareGlowJob(request));
}

}  // namespace ui
