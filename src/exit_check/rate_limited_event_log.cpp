/*
 * Keeps one window per event kind, opened by that kind's first event rather than on clock minutes.
 */
#include "exit_check/rate_limited_event_log.h"

namespace exit_check {

void RateLimitedEventLog::record(const ExitEvent& event) {
  const double now = _nowMs();
  auto [it, fresh] = _windows.try_emplace(event.kind, Window{now, 0, 0});
  Window& window = it->second;
  if (!fresh && now - window.startMs >= kWindowMs) {
    // This summary bypasses the counter, so the new window still has all 20 places.
    if (window.leftOut > 0)
      _inner.record(
          {.kind = ExitEventKind::LinesLeftOut, .leftOut = window.leftOut, .leftOutKind = event.kind});
    window = Window{now, 0, 0};
  }
  if (window.passed >= kLinesPerWindow) {
    ++window.leftOut;
    return;
  }
  ++window.passed;
  _inner.record(event);
}

}  // namespace exit_check
