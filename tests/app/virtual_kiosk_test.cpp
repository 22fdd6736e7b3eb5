// What an output of another size than the design shows: the whole window,
// drawn at the output's ratio (not a picture of it scaled), in its centred
// place, black around it. Compared with the window drawn at ratio 1 and
// scaled smoothly to the same place, the two hold the same ink where the
// brand label, the badge and the slide's words are.

#include "app/virtual_kiosk.h"
#include "support/failure_pictures.h"
#include "support/test_registry.h"

#include <QtTest>

namespace app_virtual_kiosk_test {

namespace {

// How far the ink over a region (every channel's distance from the slide's
// plain background, summed) may lie from the scaled drawing's: text drawn at
// 0.4 is sharper than text scaled down to it, but holds about as much ink
// (seen: within 8 %). A widget missing or out of place loses all of it.
constexpr double kMaxInkDeviation = 0.2;

struct Region {
  const char* name;
  QRect design;  // in the design's logical pixels
};

// The brand label, the badge, and a band across the middle of every slide.
const Region kRegions[] = {{"brand label", QRect(30, 40, 330, 60)},
                           {"clock badge", QRect(920, 1852, 130, 46)},
                           {"middle", QRect(0, 700, 1080, 520)}};

double ink(const QImage& image, const QRect& pixels, QRgb background) {
  double sum = 0;
  for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
    for (int x = pixels.left(); x <= pixels.right(); ++x) {
      const QRgb p = image.pixel(x, y);
      sum += std::abs(qRed(p) - qRed(background)) + std::abs(qGreen(p) - qGreen(background)) +
             std::abs(qBlue(p) - qBlue(background));
    }
  }
  return sum;
}

}  // namespace

class VirtualKioskTest : public QObject {
  Q_OBJECT
 private slots:
  void outputShowsTheWindowFitted_data();
  void outputShowsTheWindowFitted();
};

void VirtualKioskTest::outputShowsTheWindowFitted_data() {
  QTest::addColumn<QSize>("output");
  QTest::addColumn<int>("atMs");
  for (const QSize output : {QSize(1920, 1080), QSize(1366, 768), QSize(2160, 3840), QSize(1200, 1920)}) {
    for (const int ms : {2500, 12500, 17500})
      QTest::addRow("%dx%d at %d ms", output.width(), output.height(), ms) << output << ms;
  }
}

void VirtualKioskTest::outputShowsTheWindowFitted() {
  QFETCH(QSize, output);
  QFETCH(int, atMs);
  testing_support::FailurePictures pictures;
  app::VirtualKiosk kiosk;
  kiosk.advanceTo(atMs);
  const QImage shown =
      pictures.keep(kiosk.grabOutput(output, 0, {}), "output").convertToFormat(QImage::Format_RGB32);
  const QImage window = pictures.keep(kiosk.grab(), "window");
  QCOMPARE(shown.size(), output);

  const qreal ratio = host::chosenRatio({}, output, app::VirtualKiosk::kWindowSize);
  const QSize logical = (QSizeF(output) / ratio).toSize();
  const QRectF place(
      QPointF(host::centredDesignRect(logical, app::VirtualKiosk::kWindowSize).topLeft()) * ratio,
      QSizeF(app::VirtualKiosk::kWindowSize) * ratio);
  QImage scaled(output, QImage::Format_RGB32);
  scaled.fill(Qt::black);
  {
    QPainter painter(&scaled);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(place, window);
  }
  pictures.keep(scaled, "scaled");

  for (const Region& region : kRegions) {
    const QRect pixels = QRectF(place.topLeft() + QPointF(region.design.topLeft()) * ratio,
                                QSizeF(region.design.size()) * ratio)
                             .toAlignedRect() &
                         shown.rect();
    const QRgb background = scaled.pixel((place.topLeft() + QPointF(540, 1600) * ratio).toPoint());
    const double expected = ink(scaled, pixels, background);
    const double drawn = ink(shown, pixels, background);
    QVERIFY2(expected > 0 && std::abs(drawn - expected) <= kMaxInkDeviation * expected,
             qPrintable(QStringLiteral("%1: ink %2 drawn at the ratio, %3 scaled")
                            .arg(region.name)
                            .arg(drawn)
                            .arg(expected)));
  }
  // Black wherever the design is not.
  const QRect inside = place.toAlignedRect();
  for (const QPoint band : {QPoint(inside.left() / 2, output.height() / 2),
                            QPoint((inside.right() + output.width()) / 2, output.height() / 2)}) {
    if (inside.left() < 2) break;
    QCOMPARE(QColor(shown.pixel(band)).name(), QStringLiteral("#000000"));
  }
}

KIOSK_TEST_MAIN(VirtualKioskTest)

}  // namespace app_virtual_kiosk_test

#include "virtual_kiosk_test.moc"
