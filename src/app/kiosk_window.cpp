#include "app/kiosk_window.h"

#include "app/taviro_kiosk_app.h"

#include <QCloseEvent>

namespace app {

KioskWindow::KioskWindow(QWidget* parent) : QWidget(parent) {
  setWindowTitle(TaviroKioskApp::kTitle);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

KioskWindow::~KioskWindow() { _root.reset(); }

void KioskWindow::installRoot(const ui::Screen& root, const ui::ScreenServices& services) {
  _root = ui::MountedScreen(root, this, services);
  _root.state()->setGeometry(rect());
}

void KioskWindow::closeEvent(QCloseEvent* event) { event->ignore(); }

void KioskWindow::resizeEvent(QResizeEvent*) {
  if (_root) _root.state()->setGeometry(rect());
}

}  // namespace app
