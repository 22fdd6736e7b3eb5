/*
 * Keeps one process-wide set of service pointers, which a scoped object replaces and puts back
 * when destroyed, so nested scopes must end in reverse order.
 */
#include "ui/platform_services.h"

namespace ui {

PlatformServices& platformServices() {
  static PlatformServices services;
  return services;
}

ScopedPlatformServices::ScopedPlatformServices(PlatformServices services)
    : _previous(platformServices()) {
  platformServices() = services;
}

ScopedPlatformServices::~ScopedPlatformServices() { platformServices() = _previous; }

}  // namespace ui
