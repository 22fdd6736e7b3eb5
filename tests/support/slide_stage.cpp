#include "support/slide_stage.h"

#include <QCoreApplication>
#include <QPaintEvent>

namespace testing_support {

SlideStage::SlideStage(const ui::Screen& slide) : _slide(slide) {
  _host.resize(kSize);
  _mounted = ui::MountedScreen(_slide, &_host, {.scheduler = &_scheduler});
}

SlideStage::~SlideStage() { _mounted.reset(); }

void SlideStage::remount() {
  _mounted.reset();
  _mounted = ui::MountedScreen(_slide, &_host, {.scheduler = &_scheduler});
}

QRegion SlideStage::repaintedBetween(double fromMs, double toMs) {
  _host.show();
  advanceTo(fromMs);
  QCoreApplication::processEvents();
  struct Spy : QObject {
    QRegion region;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(e)->region();
      return false;
    }
  } spy;
  _mounted.state()->installEventFilter(&spy);
  advanceTo(toMs);
  QCoreApplication::processEvents();
  _mounted.state()->removeEventFilter(&spy);
  return spy.region;
}

QImage SlideStage::grab() {
  QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::magenta);
  _host.render(&image);
  return image;
}

namespace {
template <typename Visit>
void forEachPixel(const QImage& image, QRect within, Visit visit) {
  within = within.isNull() ? image.rect() : within & image.rect();
  for (int y = within.top(); y <= within.bottom(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = within.left(); x <= within.right(); ++x) visit(x, y, line[x]);
  }
}
}  // namespace

QRect boundingBoxOf(const QImage& image, const std::function<bool(QRgb)>& matches, QRect within) {
  QRect box;
  forEachPixel(image, within, [&](int x, int y, QRgb pixel) {
    if (matches(pixel)) box |= QRect(x, y, 1, 1);
  });
  return box;
}

int countPixels(const QImage& image, const std::function<bool(QRgb)>& matches, QRect within) {
  int count = 0;
  forEachPixel(image, within, [&](int, int, QRgb pixel) { count += matches(pixel) ? 1 : 0; });
  return count;
}

}  // namespace testing_support
