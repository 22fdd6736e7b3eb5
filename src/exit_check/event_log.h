#pragma once

// Where the exit attempts' lines go: the journal in the product, a recording
// in tests. Recording never fails in a way the caller must handle.

#include "exit_check/exit_event.h"

namespace exit_check {

class EventLog {
 public:
  virtual ~EventLog() = default;
  virtual void record(const ExitEvent& event) = 0;
};

}  // namespace exit_check
