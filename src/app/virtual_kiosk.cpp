#include "app/virtual_kiosk.h"

#include <QCoreApplication>

namespace app {

class VirtualKiosk::NullPlatform final : public ui::WindowSizeService, public ui::ProcessExit {
 public:
  void setMinimumSize(int, int) override {}
  void setMaximumSize(int, int) override {}
  void setFrame(int, int, int, int) override {}
  void exit(int) override {}
};

VirtualKiosk::VirtualKiosk(const KioskConfig& config, Platform platform)
    : _nullPlatform(std::make_unique<NullPlatform>()), _root(config) {
  const ui::ScreenServices services{
      .scheduler = &_scheduler,
      .windowSize = platform.windowSize ? platform.windowSize : _nullPlatform.get(),
      .processExit = platform.processExit ? platform.processExit : _nullPlatform.get()};
  _window = std::make_unique<KioskWindow>();
  _window->resize(kWindowSize);
  _window->installRoot(_root, services);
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
