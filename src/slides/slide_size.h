#pragma once

// Every slide is drawn for one portrait screen of 1080 × 1920 logical pixels;
// the carousel, the kiosk window and the check of the deployer's contact
// texts all take that size from here.

#include <QSize>

namespace slides {

inline constexpr QSize kSlideSize{1080, 1920};

}  // namespace slides
