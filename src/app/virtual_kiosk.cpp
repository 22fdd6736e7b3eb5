#include "app/virtual_kiosk.h"

#include "app/taviro_kiosk_app.h"

#include <QCoreApplication>

namespace app {

class VirtualKiosk::NullServices final : public ui::WindowSizeService, public ui::ProcessExit {
 public:
  void setMinimumSize(int, int) override {}
  void setMaximumSize(int, int) override {}
  void setFrame(int, int, int, int) override {}
  void exit(int) override {}
};

VirtualKiosk::VirtualKiosk(ui::PlatformServices services) : _nullServices(std::make_unique<NullServices>()) {
  if (!services.windowSize) services.windowSize = _nullServices.get();
  if (!services.processExit) services.processExit = _nullServices.get();
  _services = std::make_unique<ui::ScopedPlatformServices>(services);
  static const TaviroKioskApp root;
  _window = std::make_unique<KioskWindow>();
  _window->resize(kWindowSize);
  _window->installRoot(root);
  _window->show();
  // Deliver the window system's expose and show events, so that later
  // repaints reach the backing store as they would on a screen.
  QCoreApplication::processEvents();
}

VirtualKiosk::~VirtualKiosk() { _window.reset(); }

QImage VirtualKiosk::grab() {
  QImage image(_window->size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::magenta);  // anything left unpainted shows
  _window->render(&image);
  return image;
}

}  // namespace app
