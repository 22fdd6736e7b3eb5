#pragma once

// The displays as Qt's screens report them, and the cursor where Qt sees it.

#include "host/display_info.h"

namespace host {

class QtDisplayInfo final : public DisplayInfo {
 public:
  Display primaryDisplay() const override;
  QList<Display> allDisplays() const override;
  QPoint cursorScreenPoint() const override;
};

}  // namespace host
