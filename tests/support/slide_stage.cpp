/*
 * Mounts a slide in a host widget on virtual time, and reports what it repaints or how it looks.
 * Time moves only through the scheduler, while processEvents delivers the paint events that
 * follow.
 */
#include "support/slide_stage.h"

#include "support/paint_spy.h"

#include <QCoreApplication>

namespace testing_support {

SlideStage::SlideStage(const ui::Surface& slide, int framesPerSecond)
    : _slide(slide), _scheduler(QDateTime(QDate(2026, 1, 1), QTime(12, 0)), framesPerSecond) {
  _host.resize(kSize);
  _mounted = ui::MountedSurface(_slide, &_host, {.scheduler = &_scheduler});
}

SlideStage::~SlideStage() { _mounted.reset(); }

void SlideStage::remount() {
  // Disposes the old state before the new one is built; the scheduler carries on, so the new
  // showing starts at the present virtual time.
  _mounted.reset();
  _mounted = ui::MountedSurface(_slide, &_host, {.scheduler = &_scheduler});
}

void SlideStage::show() {
  _host.show();
  QCoreApplication::processEvents();
}

QRegion SlideStage::repaintedBetween(double fromMs, double toMs) {
  show();
  advanceTo(fromMs);
  // Flushes repaints due up to fromMs, so the spy doesn't count them.
  QCoreApplication::processEvents();
  const PaintSpy spy{_mounted.state()};
  advanceTo(toMs);
  // Paint requests are delivered here, while the spy still watches.
  QCoreApplication::processEvents();
  return spy.region();
}

QImage SlideStage::grab() {
  QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
  // Magenta shows wherever nothing paints.
  image.fill(Qt::magenta);
  _host.render(&image);
  return image;
}

}  // namespace testing_support
