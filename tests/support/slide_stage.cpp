/*
 * Mounts a slide in a host widget and moves it through virtual time, to collect what it repaints
 * or to render it as an image.
 */
#include "support/slide_stage.h"

#include "support/paint_spy.h"

#include <QCoreApplication>

namespace testing_support {

SlideStage::SlideStage(const ui::Screen& slide) : _slide(slide) {
  _host.resize(kSize);
  _mounted = ui::MountedScreen(_slide, &_host, {.scheduler = &_scheduler});
}

SlideStage::~SlideStage() { _mounted.reset(); }

void SlideStage::remount() {
  // Without this, the new mounting would be built while the old one still existed, since an
  // assignment evaluates its right-hand side first.
  _mounted.reset();
  _mounted = ui::MountedScreen(_slide, &_host, {.scheduler = &_scheduler});
}

QRegion SlideStage::repaintedBetween(double fromMs, double toMs) {
  _host.show();
  advanceTo(fromMs);
  QCoreApplication::processEvents();
  // Paints pending at fromMs were delivered just above, so the spy starts with the later span.
  const PaintSpy spy{_mounted.state()};
  advanceTo(toMs);
  QCoreApplication::processEvents();
  return spy.region();
}

QImage SlideStage::grab() {
  QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::magenta);
  _host.render(&image);
  return image;
}

}  // namespace testing_support
