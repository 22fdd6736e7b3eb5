/*
 * Builds the kiosk's root surface from the deployer's settings and keeps its home page stretched
 * over the whole area. The description creates a state, which copies the page. That state mounts
 * the copy in initState() and unmounts it in dispose().
 */
#include "app/taviro_kiosk_app.h"

#include "paint/palette.h"
#include "paint/ratio_painter.h"

#include <QPaintEvent>
#include <QPainter>

namespace app {

TaviroKioskApp::TaviroKioskApp(const settings::KioskConfig& config, exit_check::ExitCodeCheck* exitCodeCheck,
                               exit_check::EventLog* events)
    : _home({.exitCodeHash = config.exitCodeHash,
             .wrongCodeLimit = config.wrongCodeLimit,
             .contact = config.contact,
             .exitCodeCheck = exitCodeCheck,
             .events = events}) {}

std::unique_ptr<ui::SurfaceState> TaviroKioskApp::createState() const {
  return std::make_unique<TaviroKioskAppState>(*this);
}

TaviroKioskAppState::TaviroKioskAppState(const TaviroKioskApp& description) : _homePage(description.home()) {
  setPalette(ui::appPalette());
  setFont(ui::appFont(14));
}

void TaviroKioskAppState::initState() {
  ui::SurfaceState::initState();
  _home = ui::MountedSurface(_homePage, this);
}

void TaviroKioskAppState::dispose() {
  // Teardown mirrors initState(): the child goes while the base state is still up.
  _home.reset();
  ui::SurfaceState::dispose();
}

void TaviroKioskAppState::resizeEvent(QResizeEvent*) {
  // A resize can come while nothing is mounted, before initState() or after dispose().
  if (_home) _home.state()->setGeometry(rect());
}

void TaviroKioskAppState::paintEvent(QPaintEvent* event) {
  ui::RatioPainter painter(this);
  painter.fillRect(event->rect(), ui::palette::color(ui::palette::kBlack));
}

}  // namespace app
