/*
 * Mounts surfaces and tears them down in a fixed order. MountedSurface creates the state, gives it
 * services and a parent, then runs initState() and shows it; reset(), which the destructor and
 * move assignment also use, runs dispose() and then deletes it. Code further down the widget tree
 * finds its services by walking up the parents to the nearest SurfaceState, and ends the process
 * through qFatal when there is none.
 */
#include "surface/surface.h"

#include <QtGlobal>

namespace ui {

SurfaceState::SurfaceState(QWidget* parent) : QWidget(parent) {}

SurfaceState::~SurfaceState() {
  Q_ASSERT_X(!_mounted, "SurfaceState", "destroyed while still mounted: dispose() was not called");
}

void SurfaceState::initState() { _mounted = true; }

void SurfaceState::dispose() {
  Q_ASSERT_X(!_disposed, "SurfaceState", "disposed twice");
  _mounted = false;
  _disposed = true;
}

Scheduler& SurfaceState::scheduler() const { return schedulerAround(this); }

Scheduler& SurfaceState::schedulerAround(const QWidget* widget) {
  Scheduler* scheduler = servicesAround(widget).scheduler;
  if (!scheduler) qFatal("a surface used its scheduler before it was mounted with one");
  return *scheduler;
}

const SurfaceServices& SurfaceState::servicesAround(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (const auto* state = qobject_cast<const SurfaceState*>(w)) return state->_services;
  }
  qFatal("a widget looked for its surface's services outside any mounted surface");
}

void SurfaceState::setState(const std::function<void()>& change) {
  change();
  update();
}

MountedSurface::MountedSurface(const Surface& surface, QWidget* parent)
    : MountedSurface(surface, parent, SurfaceState::servicesAround(parent)) {}

MountedSurface::MountedSurface(const Surface& surface, QWidget* parent, const SurfaceServices& services) {
  auto state = surface.createState();
  _state = state.release();
  _state->setServices(services);
  // setParent() hides the widget, so show() has to come after it; the services are set earlier
  // still, for initState() to use.
  _state->setParent(parent);
  if (parent) _state->setGeometry(parent->rect());
  _state->initState();
  _state->show();
}

MountedSurface::~MountedSurface() { reset(); }

MountedSurface::MountedSurface(MountedSurface&& other) noexcept : _state(other._state) {
  other._state = nullptr;
}

MountedSurface& MountedSurface::operator=(MountedSurface&& other) noexcept {
  if (this != &other) {
    reset();
    _state = other._state;
    other._state = nullptr;
  }
  return *this;
}

void MountedSurface::reset() {
  if (!_state) return;
  // Clearing the member first makes a nested reset() during dispose() return at once instead of
  // disposing twice.
  SurfaceState* state = _state;
  _state = nullptr;
  state->dispose();
  delete state;
}

}  // namespace ui
