/*
 * Mounts and unmounts the application root at the design's size, and keeps the window open when
 * asked to close.
 */
#include "app/kiosk_window.h"

#include "app/taviro_kiosk_app.h"
#include "slides/slide_size.h"

#include <QCloseEvent>

namespace app {

KioskWindow::KioskWindow(QWidget* parent) : host::FittingWindow(slides::kSlideSize, parent) {
  setWindowTitle(TaviroKioskApp::kTitle);
}

// Unmounts the root while this object is still a complete KioskWindow.
KioskWindow::~KioskWindow() { _root.reset(); }

void KioskWindow::installRoot(const ui::Surface& root, const ui::SurfaceServices& services) {
  _root = ui::MountedSurface(root, this, services);
  _root.state()->setGeometry(designRect());
}

void KioskWindow::removeRoot() {
  _root.reset();
  update();
}

void KioskWindow::closeEvent(QCloseEvent* event) { event->ignore(); }

}  // namespace app
