#pragma once

// Every screen is a pair: an immutable description (Screen) that creates a
// mutable state (ScreenState, a QWidget). Whoever mounts a state calls
// initState() once after construction and dispose() once before destroying
// it; MountedScreen does both, and hands the state the services it may use.

#include "host/process_exit.h"
#include "host/window_size_service.h"
#include "time/scheduler.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace ui {

// What a mounted screen may reach outside itself. The root is mounted with
// them; a screen mounted inside another gets the services of the screen it
// is mounted in.
struct ScreenServices {
  Scheduler* scheduler = nullptr;
  host::WindowSizeService* windowSize = nullptr;  // null: nothing to size
  host::ProcessExit* processExit = nullptr;       // null: nothing to end
};

class ScreenState : public QWidget {
  Q_OBJECT
 public:
  explicit ScreenState(QWidget* parent = nullptr);
  ~ScreenState() override;

  // Subclasses extend both and call the base: initState first, dispose last.
  virtual void initState();
  virtual void dispose();

  bool mounted() const { return _mounted; }
  // Given before initState() by whoever mounts the state (MountedScreen, or
  // a test that mounts one by hand); available from initState() on.
  void setServices(const ScreenServices& services) { _services = services; }
  const ScreenServices& services() const { return _services; }
  Scheduler& scheduler() const;

  // The services of the innermost screen state that holds `widget`, itself
  // included; for widgets inside a screen that are not screens themselves.
  static const ScreenServices& servicesAround(const QWidget* widget);
  static Scheduler& schedulerAround(const QWidget* widget);

  // Runs the change and repaints the state; a change that changes nothing
  // still repaints.
  void setState(const std::function<void()>& change);

 private:
  ScreenServices _services;
  bool _mounted = false;
  bool _disposed = false;
};

class Screen {
 public:
  virtual ~Screen() = default;
  virtual std::unique_ptr<ScreenState> createState() const = 0;
};

// Owns a mounted state: creates it, parents it, hands it its services, runs
// initState, and runs dispose before the widget is destroyed.
class MountedScreen {
 public:
  MountedScreen() = default;
  // A root screen, given its services.
  MountedScreen(const Screen& screen, QWidget* parent, const ScreenServices& services);
  // A screen inside another: it gets the services of the screen that holds `parent`.
  MountedScreen(const Screen& screen, QWidget* parent);
  ~MountedScreen();
  MountedScreen(MountedScreen&& other) noexcept;
  MountedScreen& operator=(MountedScreen&& other) noexcept;

  ScreenState* state() const { return _state; }
  explicit operator bool() const { return _state != nullptr; }
  void reset();

 private:
  ScreenState* _state = nullptr;
};

}  // namespace ui
