/*
 * Holds drawing an image in bands against one plain drawImage call. The pixel test paints both
 * ways on fresh canvases under the same painter state and wants equal images. The thread test
 * blocks the global pool and sees whether the banded draw still finishes, then puts the plain draw
 * through the same probe to show that the probe can fail. Look carries the painter state of a
 * table row, and prepare() applies it.
 */
#include "paint/banded_image.h"
#include "support/failure_pictures.h"
#include "support/test_registry.h"

#include <QSemaphore>
#include <QThreadPool>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

namespace paint_banded_image_test {

namespace {

constexpr QSize kCanvas(720, 640);

// Every alpha and colour from clear to opaque, so that any pixel blended twice
// or skipped at a band's edge shows.
QImage picture(qreal devicePixelRatio = 1.0) {
  // Counted in device pixels: at ratio 2 the image is 660 × 540 pixels but still covers 330 × 270
  // logical units once its ratio is set.
  const QSize size = QSize(330, 270) * devicePixelRatio;
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x)
      image.setPixel(x, y, qPremultiply(qRgba(x * 7 % 256, y * 5 % 256, (x ^ y) % 256, (x + 3 * y) % 256)));
  image.setDevicePixelRatio(devicePixelRatio);
  return image;
}

QImage canvas(QImage::Format format, qreal devicePixelRatio = 1.0) {
  QImage image(kCanvas * devicePixelRatio, format);
  image.setDevicePixelRatio(devicePixelRatio);
  image.fill(QColor(0x1A, 0x23, 0x7E));
  return image;
}

struct Look {
  QTransform transform;
  double opacity = 1.0;
  bool smooth = true;
  QRectF clip;  // none when empty
};

}  // namespace

}  // namespace paint_banded_image_test

// The macro has to stand at global scope, after Look is complete and before the test tables use
// it, so the namespace is closed here and opened again below.
Q_DECLARE_METATYPE(paint_banded_image_test::Look)

namespace paint_banded_image_test {

namespace {

void prepare(QPainter& p, const Look& look) {
  p.setRenderHint(QPainter::SmoothPixmapTransform, look.smooth);
  // The clip is set before the transform, so its rectangle is in canvas coordinates; set
  // afterwards, it would be moved and scaled along with the picture.
  if (!look.clip.isEmpty()) p.setClipRect(look.clip);
  p.setTransform(look.transform);
  p.setOpacity(look.opacity);
}

// Whether `draw` finishes while the global thread pool is held busy: a draw
// handed to the pool cannot, and is let go after a while so that the test ends.
bool finishesWhileThePoolIsBusy(const std::function<void()>& draw) {
  QThreadPool* pool = QThreadPool::globalInstance();
  const int threads = pool->maxThreadCount();
  // With a single thread, and that one waiting on the semaphore, anything else given to the pool
  // stays queued until the release.
  pool->setMaxThreadCount(1);
  QSemaphore hold;
  pool->start([&hold] { hold.acquire(); });
  std::atomic<bool> drawn{false};
  std::atomic<bool> letGo{false};
  std::thread watchdog([&] {
    // Up to 40 naps of 50 ms, so a draw stuck on the pool is let go after about 2 s, and a
    // finished one ends the wait within a nap.
    for (int i = 0; i < 40 && !drawn; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The flag is set before the release: a draw that had to wait for the pool can return only
    // after it, and so always finds it true.
    letGo = true;
    hold.release();
  });
  draw();
  // Read before `drawn` is set, since `drawn` makes the watchdog set `letGo` too, and a quick draw
  // could then pass for a late one.
  const bool finishedWhileHeld = !letGo;
  drawn = true;
  watchdog.join();
  // The blocking task uses the local semaphore, so it must have ended before this function
  // returns.
  pool->waitForDone();
  pool->setMaxThreadCount(threads);
  return finishedWhileHeld;
}

}  // namespace

class BandedImageTest : public QObject {
  Q_OBJECT

 private slots:
  void drawsThePixelsOfOneDraw_data();
  void drawsThePixelsOfOneDraw();
  void keepsTheWorkOnThePaintingThread_data();
  void keepsTheWorkOnThePaintingThread();
};

void BandedImageTest::drawsThePixelsOfOneDraw_data() {
  QTest::addColumn<QImage::Format>("format");
  QTest::addColumn<qreal>("ratio");
  QTest::addColumn<QPointF>("at");
  QTest::addColumn<Look>("look");
  // The image is drawn at (-165, -135), minus half its 330 × 270 size, so the scaling grows it
  // about its own centre, which lands on (360, 300).
  const QTransform pulse = QTransform::fromTranslate(360, 300).scale(1.07, 1.07);
  QTest::newRow("pulse, window") << QImage::Format_RGB32 << 1.0 << QPointF(-165, -135) << Look{pulse};
  QTest::newRow("shrunk, faded, fractional")
      << QImage::Format_ARGB32_Premultiplied << 1.0 << QPointF(20.4, 33.7)
      << Look{QTransform::fromScale(0.93, 0.93), 0.6};
  QTest::newRow("rotated") << QImage::Format_RGB32 << 1.0 << QPointF(200, 60) << Look{QTransform().rotate(5)};
  QTest::newRow("whole pixels, smoothed, faded")
      << QImage::Format_RGB32 << 1.0 << QPointF(57, 31) << Look{QTransform(), 0.35};
  QTest::newRow("whole pixels, plain copy, faded")
      << QImage::Format_RGB32 << 1.0 << QPointF(57, 31) << Look{QTransform(), 0.5, false};
  // Scaled by 1.2, the picture runs from (-96, 564) to (300, 888) on a 720 × 640 canvas, so it is
  // cut off at the left and at the bottom.
  QTest::newRow("partly off the canvas")
      << QImage::Format_RGB32 << 1.0 << QPointF(-80, 470) << Look{QTransform::fromScale(1.2, 1.2), 0.8};
  // The clip lies wholly inside the enlarged picture and has edges at fractions of a pixel, so
  // bands meet within it and are cut by it.
  QTest::newRow("inside a clip") << QImage::Format_RGB32 << 1.0 << QPointF(-165, -135)
                                 << Look{pulse, 1.0, true, QRectF(250.5, 190, 140, 95.25)};
  QTest::newRow("ratio 2, pulse") << QImage::Format_RGB32 << 2.0 << QPointF(-165, -135) << Look{pulse};
  QTest::newRow("ratio 2, inside a clip") << QImage::Format_ARGB32_Premultiplied << 2.0 << QPointF(-165, -135)
                                          << Look{pulse, 0.7, true, QRectF(233.25, 201, 171, 133)};
}

void BandedImageTest::drawsThePixelsOfOneDraw() {
  QFETCH(QImage::Format, format);
  QFETCH(qreal, ratio);
  QFETCH(QPointF, at);
  QFETCH(Look, look);
  testing_support::FailurePictures pictures;
  const QImage image = picture(ratio);
  auto paint = [&](const std::function<void(QPainter&)>& draw) {
    QImage target = canvas(format, ratio);
    QPainter p(&target);
    prepare(p, look);
    draw(p);
    return target;
  };
  const QImage expected = pictures.keep(paint([&](QPainter& p) { p.drawImage(at, image); }), "expected");
  const QImage actual =
      pictures.keep(paint([&](QPainter& p) { ui::drawImageInBands(p, at, image); }), "actual");
  // There is no tolerance: a seam that is off by one level in a single pixel fails.
  QCOMPARE(actual, expected);
}

void BandedImageTest::keepsTheWorkOnThePaintingThread_data() {
  QTest::addColumn<Look>("look");
  QTest::newRow("pulse") << Look{QTransform::fromTranslate(360, 300).scale(1.07, 1.07), 0.9};
  // A sprite at rest under the smoothing hint still goes through the spans.
  QTest::newRow("whole pixels, smoothed") << Look{QTransform::fromTranslate(360, 300)};
}

void BandedImageTest::keepsTheWorkOnThePaintingThread() {
  QFETCH(Look, look);
  const QImage image = picture();
  QImage target = canvas(QImage::Format_RGB32);
  QPainter p(&target);
  prepare(p, look);
  QVERIFY(finishesWhileThePoolIsBusy([&] { ui::drawImageInBands(p, QPointF(-165, -135), image); }));
  // The same draw in one piece waits for the pool: without that, the check
  // above could not fail (and the bands would have no reason to exist).
  QVERIFY(!finishesWhileThePoolIsBusy([&] { p.drawImage(QPointF(-165, -135), image); }));
}

KIOSK_TEST_MAIN(BandedImageTest)

}  // namespace paint_banded_image_test

#include "banded_image_test.moc"
