#pragma once

// Ends the process with a status code.

namespace host {

class ProcessExit {
 public:
  virtual ~ProcessExit() = default;
  virtual void exit(int status) = 0;
};

// Leaves the Qt event loop, so that main() returns `status` after the
// window has been torn down cleanly.
class QtProcessExit final : public ProcessExit {
 public:
  void exit(int status) override;
};

}  // namespace host
