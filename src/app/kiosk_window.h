#pragma once

// The kiosk's one top-level window. It covers its output and hosts the
// application root at the design's size, scaled to fit; it refuses every
// close request from the window system (Alt+F4, a close button): only the
// exit code may end the kiosk.

#include "host/fitting_window.h"
#include "surface/surface.h"

namespace app {

class KioskWindow final : public host::FittingWindow {
  Q_OBJECT
 public:
  explicit KioskWindow(QWidget* parent = nullptr);
  ~KioskWindow() override;

  // Mounts the application root with the services every surface in it may
  // use; the toolkit paints it from the next frame.
  void installRoot(const ui::Surface& root, const ui::SurfaceServices& services);
  // Unmounts the root: the window shows black and nothing in it runs.
  void removeRoot();
  ui::SurfaceState* root() const { return _root.state(); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  QWidget* designWidget() const override { return _root ? _root.state() : nullptr; }

 private:
  ui::MountedSurface _root;
};

}  // namespace app
