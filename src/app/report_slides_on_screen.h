#pragma once

// Keeps the service manager's status naming the carousel's slide on screen.

#include "host/service_reporter.h"

class QWidget;

namespace app {

// Reports the page on screen of the carousel under `root` now and after
// every movement; without a carousel it reports nothing.
void reportSlidesOnScreen(const QWidget& root, host::ServiceReporter& reporter);

}  // namespace app
