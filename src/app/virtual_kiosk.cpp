#include "app/virtual_kiosk.h"

#include "paint/ratio_painter.h"

#include <QCoreApplication>

#include <QPainter>

#include <cmath>

namespace app {

class VirtualKiosk::NullPlatform final : public host::WindowSizeService, public host::ProcessExit {
 public:
  void setMinimumSize(int, int) override {}
  void setMaximumSize(int, int) override {}
  void setFrame(int, int, int, int) override {}
  void exit(int) override {}
};

VirtualKiosk::VirtualKiosk(const settings::KioskConfig& config, Platform platform)
    : _nullPlatform(std::make_unique<NullPlatform>()), _root(config) {
  const ui::SurfaceServices services{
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

QImage VirtualKiosk::grabOutput(QSize outputPixels, int rotation, const settings::ScaleChoice& scale) {
  const QSize upright = rotation % 180 ? outputPixels.transposed() : outputPixels;
  const qreal ratio = host::chosenRatio(scale, upright, kWindowSize);
  QImage design(
      QSize(int(std::ceil(kWindowSize.width() * ratio)), int(std::ceil(kWindowSize.height() * ratio))),
      QImage::Format_ARGB32_Premultiplied);
  design.setDevicePixelRatio(ratio);
  design.fill(Qt::magenta);
  {
    // Through a painter: QWidget::render() onto an image below a ratio of 1
    // takes the image's pixel size for the logical area to paint and leaves
    // out the bottom and right.
    ui::RatioPainter painter(&design);
    _window->render(&painter, QPoint(), QRegion(_window->rect()));
  }
  design.setDevicePixelRatio(1);
  // Placed as the fitted window places it: centred in whole logical pixels.
  const QSize windowSize(int(std::lround(upright.width() / ratio)),
                         int(std::lround(upright.height() / ratio)));
  const QPointF topLeft = QPointF(host::centredDesignRect(windowSize, kWindowSize).topLeft()) * ratio;
  QImage output(upright, QImage::Format_ARGB32_Premultiplied);
  output.fill(Qt::black);
  {
    QPainter painter(&output);
    painter.drawImage(topLeft, design);
  }
  // The output turns the other way from the panel, so the viewer sees it upright.
  return rotation ? output.transformed(QTransform().rotate(-rotation)) : output;
}

}  // namespace app
