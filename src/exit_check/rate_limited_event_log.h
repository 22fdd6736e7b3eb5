#pragma once

// Passes at most kLinesPerWindow lines of each kind per minute on to another
// log; the lines of a kind beyond that are counted, and the first line of
// that kind in a later minute is preceded by one LinesLeftOut line with the
// count. A storm of taps can open and cancel the dialog many times a second
// and a script can knock on the checker as fast: the record stays readable
// and the journal's own rate limit, which drops lines of every kind alike,
// is never reached. (journald's limit is per service and says nothing of
// which lines it dropped, so the limiting is done here.)

#include "exit_check/event_log.h"

#include <functional>
#include <map>

namespace exit_check {

class RateLimitedEventLog final : public EventLog {
 public:
  static constexpr int kLinesPerWindow = 20;
  static constexpr double kWindowMs = 60'000;

  // `nowMs` is a monotonic clock in milliseconds.
  RateLimitedEventLog(EventLog& inner, std::function<double()> nowMs)
      : _inner(inner), _nowMs(std::move(nowMs)) {}
  void record(const ExitEvent& event) override;

 private:
  struct Window {
    double startMs = 0;
    int passed = 0;
    int leftOut = 0;
  };
  EventLog& _inner;
  std::function<double()> _nowMs;
  std::map<ExitEventKind, Window> _windows;
};

}  // namespace exit_check
