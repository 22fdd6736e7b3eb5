#pragma once

#include "host/process_exit.h"

namespace host {

// Leaves the Qt event loop, so that main() returns `status` after the
// window has been torn down cleanly.
class QtProcessExit final : public ProcessExit {
 public:
  void exit(int status) override;
};

}  // namespace host
