#pragma once

// Every surface is a pair: an immutable description (Surface) that creates a
// mutable state (SurfaceState, a QWidget). Whoever mounts a state calls
// initState() once after construction and dispose() once before destroying
// it; MountedSurface does both, and hands the state the services it may use.

#include "host/process_exit.h"
#include "host/window_size_service.h"
#include "time/scheduler.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace ui {

// What a mounted surface may reach outside itself. The root is mounted with
// them; a surface mounted inside another gets the services of the surface it
// is mounted in.
struct SurfaceServices {
  Scheduler* scheduler = nullptr;
  host::WindowSizeService* windowSize = nullptr;  // null: nothing to size
  host::ProcessExit* processExit = nullptr;       // null: nothing to end
};

class SurfaceState : public QWidget {
  Q_OBJECT
 public:
  explicit SurfaceState(QWidget* parent = nullptr);
  ~SurfaceState() override;

  // Subclasses extend both and call the base: initState first, dispose last.
  virtual void initState();
  virtual void dispose();

  bool mounted() const { return _mounted; }
  // Given before initState() by whoever mounts the state (MountedSurface, or
  // a test that mounts one by hand); available from initState() on.
  void setServices(const SurfaceServices& services) { _services = services; }
  const SurfaceServices& services() const { return _services; }
  Scheduler& scheduler() const;

  // The services of the innermost surface state that holds `widget`, itself
  // included; for widgets inside a surface that are not surfaces themselves.
  static const SurfaceServices& servicesAround(const QWidget* widget);
  static Scheduler& schedulerAround(const QWidget* widget);

  // Runs the change and repaints the state; a change that changes nothing
  // still repaints.
  void setState(const std::function<void()>& change);

 private:
  SurfaceServices _services;
  bool _mounted = false;
  bool _disposed = false;
};

class Surface {
 public:
  virtual ~Surface() = default;
  virtual std::unique_ptr<SurfaceState> createState() const = 0;
};

// Owns a mounted state: creates it, parents it, hands it its services, runs
// initState, and runs dispose before the widget is destroyed.
class MountedSurface {
 public:
  MountedSurface() = default;
  // A root surface, given its services.
  MountedSurface(const Surface& surface, QWidget* parent, const SurfaceServices& services);
  // A surface inside another: it gets the services of the surface that holds `parent`.
  MountedSurface(const Surface& surface, QWidget* parent);
  ~MountedSurface();
  MountedSurface(MountedSurface&& other) noexcept;
  MountedSurface& operator=(MountedSurface&& other) noexcept;

  SurfaceState* state() const { return _state; }
  explicit operator bool() const { return _state != nullptr; }
  void reset();

 private:
  SurfaceState* _state = nullptr;
};

}  // namespace ui
