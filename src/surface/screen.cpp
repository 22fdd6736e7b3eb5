/*
 * Mounts and unmounts screen states and finds their services by walking up the parent chain.
 * MountedScreen fixes the order: services, parent and geometry come before initState, and dispose
 * before deletion. A nested screen copies the services of the state around its parent, so the
 * outer one must have been given its own first.
 */
#include "surface/screen.h"

#include <QtGlobal>

namespace ui {

ScreenState::ScreenState(QWidget* parent) : QWidget(parent) {}

ScreenState::~ScreenState() {
  Q_ASSERT_X(!_mounted, "ScreenState", "destroyed while still mounted: dispose() was not called");
}

void ScreenState::initState() { _mounted = true; }

void ScreenState::dispose() {
  Q_ASSERT_X(!_disposed, "ScreenState", "disposed twice");
  _mounted = false;
  _disposed = true;
}

Scheduler& ScreenState::scheduler() const { return schedulerAround(this); }

// Only the nearest state is asked: if its scheduler is null the process aborts, even when a state
// farther out has one.
Scheduler& ScreenState::schedulerAround(const QWidget* widget) {
  Scheduler* scheduler = servicesAround(widget).scheduler;
  if (!scheduler) qFatal("a screen used its scheduler before it was mounted with one");
  return *scheduler;
}

const ScreenServices& ScreenState::servicesAround(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (const auto* state = qobject_cast<const ScreenState*>(w)) return state->_services;
  }
  qFatal("a widget looked for its screen's services outside any mounted screen");
}

void ScreenState::setState(const std::function<void()>& change) {
  change();
  update();
}

MountedScreen::MountedScreen(const Screen& screen, QWidget* parent)
    : MountedScreen(screen, parent, ScreenState::servicesAround(parent)) {}

MountedScreen::MountedScreen(const Screen& screen, QWidget* parent, const ScreenServices& services) {
  auto state = screen.createState();
  _state = state.release();
  // Must precede initState, where scheduler() starts its walk at this very state.
  _state->setServices(services);
  _state->setParent(parent);
  if (parent) _state->setGeometry(parent->rect());
  _state->initState();
  _state->show();
}

MountedScreen::~MountedScreen() { reset(); }

MountedScreen::MountedScreen(MountedScreen&& other) noexcept : _state(other._state) {
  other._state = nullptr;
}

MountedScreen& MountedScreen::operator=(MountedScreen&& other) noexcept {
  if (this != &other) {
    reset();
    _state = other._state;
    other._state = nullptr;
  }
  return *this;
}

void MountedScreen::reset() {
  if (!_state) return;
  ScreenState* state = _state;
  // Cleared before dispose runs, so a nested or repeated reset finds nothing to do.
  _state = nullptr;
  state->dispose();
  delete state;
}

}  // namespace ui
