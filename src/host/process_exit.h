#pragma once

// Ends the process with a status code.

namespace host {

class ProcessExit {
 public:
  virtual ~ProcessExit() = default;
  virtual void exit(int status) = 0;
};

}  // namespace host
