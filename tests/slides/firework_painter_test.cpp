/*
 * Tests the burst of dots that FireworkPainter draws, both as geometry from dotsAt and as rendered
 * pixels. dotsAt takes the progress as an argument, whereas paint takes none and follows the
 * controller given to the constructor, so tests that render first bring a Burst to the wanted
 * progress. Dot positions depend on the seed, which is why some tests go through many seeds to
 * find suitable dots.
 */
#include "slides/firework_painter.h"
#include "support/test_registry.h"
#include "support/test_support.h"
#include "time/virtual_scheduler.h"

#include <QtTest>

#include <cmath>

namespace slides_firework_painter_test {

using slides::FireworkPainter;

namespace {

// The expected positions below hold for this size: x stays 40 px clear of both sides, and dots
// start at a y from 84 to under 104.
constexpr QSizeF kCanvas{700, 120};

// A burst controller held at progress t (0 before it runs, 1 once it completed).
struct Burst {
  // The order matters: the controller is constructed with the clock and the ticker, so they must
  // come first and are destroyed after it.
  ui::VirtualScheduler clock;
  QObject ticker;
  ui::AnimationController controller{clock, &ticker, 900};
  explicit Burst(double t) {
    if (t <= 0) return;
    controller.forwardFromZero();
    // Nothing else moves this clock, so the progress stays put while a test renders.
    clock.advance(900 * t);
  }
};

// Starts from a transparent image, so the alpha of a pixel comes from the painter alone. An offset
// and a larger image leave room around the canvas, where dots beyond its edges still show.
QImage render(const FireworkPainter& painter, QPoint canvasAt = {0, 0}, QSize imageSize = kCanvas.toSize()) {
  QImage image(imageSize, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.translate(canvasAt);
  painter.paint(p, kCanvas);
  return image;
}

// Centre coverage of a disc of radius r under a Gaussian blur of sigma s.
double centreCoverage(double r, double s) { return 1.0 - std::exp(-r * r / (2 * s * s)); }

// Dots whose blurred spread reaches no other dot's centre.
std::vector<int> isolatedDots(const std::vector<FireworkPainter::Dot>& dots) {
  std::vector<int> lone;
  // Uses the starting radius at every progress. Dots only shrink, from 10 to 5, so this errs
  // towards leaving a dot out.
  const double reach = FireworkPainter::kStartRadius + 3 * FireworkPainter::kBlurSigma + 2;
  for (int i = 0; i < int(dots.size()); ++i) {
    bool alone = true;
    for (int j = 0; j < int(dots.size()); ++j)
      if (j != i && QLineF(dots[std::size_t(i)].centre, dots[std::size_t(j)].centre).length() < reach)
        alone = false;
    if (alone) lone.push_back(i);
  }
  return lone;
}

}  // namespace

class FireworkPainterTest : public QObject {
  Q_OBJECT

 private slots:
  void dotGeometryFollowsProgress_data();
  void dotGeometryFollowsProgress();
  void dotsRiseStraightUpByTheirOwnDistance();
  void colorsRunInTurnByIndex();
  void sameSeedAndProgressGiveTheSamePicture();
  void loneDotsShowTheirColorAndBlurredCore_data();
  void loneDotsShowTheirColorAndBlurredCore();
  void dotsAboveTheTopEdgeAreNotClipped();
};

void FireworkPainterTest::dotGeometryFollowsProgress_data() {
  QTest::addColumn<double>("t");
  QTest::addColumn<double>("radius");
  QTest::addColumn<int>("alpha");
  QTest::addColumn<double>("top");
  QTest::addColumn<double>("bottom");
  QTest::newRow("start") << 0.0 << 10.0 << 255 << 84.0 << 104.0;
  // Each dot rises by 60 to under 100 over the burst, half of that by now: the top limit is 84 -
  // 50 = 34 and the bottom one 104 - 30 = 74. The alpha has fallen from 255 to 166, about 65 %.
  QTest::newRow("middle") << 0.5 << 7.5 << 166 << 34.0 << 74.0;
  QTest::newRow("end") << 1.0 << 5.0 << 77 << -16.0 << 44.0;
}

void FireworkPainterTest::dotGeometryFollowsProgress() {
  QFETCH(double, t);
  QFETCH(double, radius);
  QFETCH(int, alpha);
  QFETCH(double, top);
  QFETCH(double, bottom);
  // Only supplies a controller. The progress goes straight into dotsAt.
  Burst burst(0);
  for (int seed : {0, 1, 2, 77, 123456}) {
    const auto dots = FireworkPainter(burst.controller, seed).dotsAt(t, kCanvas);
    QCOMPARE(int(dots.size()), FireworkPainter::kParticleCount);
    for (const auto& dot : dots) {
      QCOMPARE(dot.radius, radius);
      QCOMPARE(dot.color.alpha(), alpha);
      QVERIFY(dot.centre.x() >= 40 && dot.centre.x() < 660);
      QVERIFY2(dot.centre.y() >= top && dot.centre.y() < bottom, qPrintable(QString::number(dot.centre.y())));
    }
  }
}

void FireworkPainterTest::dotsRiseStraightUpByTheirOwnDistance() {
  Burst burst(0);
  const FireworkPainter painter(burst.controller, 3);
  const auto start = painter.dotsAt(0, kCanvas);
  const auto middle = painter.dotsAt(0.5, kCanvas);
  const auto end = painter.dotsAt(1, kCanvas);
  QSet<int> rises;
  for (std::size_t i = 0; i < start.size(); ++i) {
    QCOMPARE(end[i].centre.x(), start[i].centre.x());
    const double rise = start[i].centre.y() - end[i].centre.y();
    QVERIFY(rise >= 60 && rise < 100);
    // Constant speed in t.
    QVERIFY(qAbs(start[i].centre.y() - middle[i].centre.y() - rise / 2) < 1e-9);
    rises.insert(int(rise));
  }
  // Rises are cut to whole pixels, so 60 to 99 can occur. More than ten different ones show that
  // the dots do not share one distance.
  QVERIFY(rises.size() > 10);
}

void FireworkPainterTest::colorsRunInTurnByIndex() {
  Burst burst(0);
  const auto dots = FireworkPainter(burst.controller, 9).dotsAt(0.25, kCanvas);
  // The index modulo 5 picks the colour, so 17 gives 2, pink. rgb() leaves the fading alpha out of
  // the comparison.
  for (int i : {0, 5, 10, 15}) QCOMPARE(dots[std::size_t(i)].color.rgb(), ui::palette::kAmberAccent);
  for (int i : {1, 6, 11, 16}) QCOMPARE(dots[std::size_t(i)].color.rgb(), ui::palette::kCyanAccent);
  for (int i : {2, 7, 12, 17}) QCOMPARE(dots[std::size_t(i)].color.rgb(), ui::palette::kPinkAccent);
  for (int i : {3, 8, 13}) QCOMPARE(dots[std::size_t(i)].color.rgb(), ui::palette::kOrangeAccent);
  for (int i : {4, 9, 14}) QCOMPARE(dots[std::size_t(i)].color.rgb(), ui::palette::kWhite);
}

void FireworkPainterTest::sameSeedAndProgressGiveTheSamePicture() {
  Burst burst(0.4);
  const QImage first = render(FireworkPainter(burst.controller, 5));
  const QImage again = render(FireworkPainter(burst.controller, 5));
  const QImage other = render(FireworkPainter(burst.controller, 6));
  QVERIFY(first != QImage(first.size(), first.format()));
  QCOMPARE(first, again);
  QVERIFY(first != other);
  const auto a = FireworkPainter(burst.controller, 5).dotsAt(0.4, kCanvas);
  const auto b = FireworkPainter(burst.controller, 6).dotsAt(0.4, kCanvas);
  int moved = 0;
  for (std::size_t i = 0; i < a.size(); ++i) moved += a[i].centre != b[i].centre;
  // Another seed has to move every dot, not just some of them.
  QCOMPARE(moved, FireworkPainter::kParticleCount);
}

void FireworkPainterTest::loneDotsShowTheirColorAndBlurredCore_data() {
  QTest::addColumn<double>("t");
  QTest::newRow("start") << 0.0;
  QTest::newRow("end") << 1.0;
}

void FireworkPainterTest::loneDotsShowTheirColorAndBlurredCore() {
  QFETCH(double, t);
  Burst burst(t);
  QCOMPARE(burst.controller.value(), t);
  QSet<QRgb> colorsSeen;
  int checked = 0;
  for (int seed = 1; seed <= 20; ++seed) {
    const FireworkPainter painter(burst.controller, seed);
    const auto dots = painter.dotsAt(t, kCanvas);
    // At the end of the burst a dot can be at y = -16, which this offset turns into row 44, still
    // inside the image.
    const QPoint canvasAt(0, 60);
    const QImage image = render(painter, canvasAt, QSize(700, 240));
    for (int i : isolatedDots(dots)) {
      const auto& dot = dots[std::size_t(i)];
      // The image stores premultiplied colours, so they have to be divided by alpha before they
      // can be compared with the dot's own colour.
      const QRgb pixel = qUnpremultiply(image.pixel(dot.centre.toPoint() + canvasAt));
      const double expectedAlpha =
          dot.color.alpha() * centreCoverage(dot.radius, FireworkPainter::kBlurSigma);
      // Allows 3 steps plus 6 %, so 9 for an expected alpha of 100. The dot's centre is rounded to
      // a whole pixel, and the pixel is therefore slightly off the true centre.
      QVERIFY2(qAbs(qAlpha(pixel) - expectedAlpha) <= 3 + 0.06 * expectedAlpha,
               qPrintable(QStringLiteral("seed %1 dot %2 alpha %3, expected %4")
                              .arg(seed)
                              .arg(i)
                              .arg(qAlpha(pixel))
                              .arg(expectedAlpha)));
      // Unpremultiplying a faint pixel loses precision.
      const int tolerance = qAlpha(pixel) > 100 ? 4 : 16;
      QVERIFY2(testing_support::colorNear(pixel | 0xFF000000u, dot.color.rgb(), tolerance),
               qPrintable(QStringLiteral("seed %1 dot %2 color %3").arg(seed).arg(i).arg(pixel, 8, 16)));
      colorsSeen.insert(dot.color.rgb());
      ++checked;
    }
  }
  // Keeps the test from passing when the seeds yield few or no isolated dots, and requires each of
  // the five colours to have been seen.
  QVERIFY(checked >= 10);
  QCOMPARE(colorsSeen.size(), 5);
}

void FireworkPainterTest::dotsAboveTheTopEdgeAreNotClipped() {
  Burst burst(1.0);
  // A seed with a dot risen above the canvas's top edge.
  int seed = 1;
  std::optional<FireworkPainter::Dot> highest;
  // Stops at the first seed with a dot more than 5 px above the canvas. Within that seed the last
  // such dot in index order is kept, and any of them will do.
  for (; seed < 100 && !highest; ++seed)
    for (const auto& dot : FireworkPainter(burst.controller, seed).dotsAt(1.0, kCanvas))
      if (dot.centre.y() < -5) highest = dot;
  QVERIFY(highest);
  // The loop counts once more after the seed that matched: a match at seed 1 leaves seed at 2.
  --seed;
  const QPoint canvasAt(0, 100);
  const QImage image = render(FireworkPainter(burst.controller, seed), canvasAt, QSize(700, 300));
  const QPoint centre = highest->centre.toPoint() + canvasAt;
  // Makes sure that the pixel tested next really lies above the canvas.
  QVERIFY(centre.y() < canvasAt.y());
  QVERIFY(qAlpha(image.pixel(centre)) > 10);
  // The whole glow stays within the bounds the painter declares.
  const QRect bounds = FireworkPainter::paintBounds(kCanvas).translated(canvasAt).toAlignedRect();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (!bounds.contains(x, y)) QCOMPARE(qAlpha(image.pixel(x, y)), 0);
}

KIOSK_TEST_MAIN(FireworkPainterTest)

}  // namespace slides_firework_painter_test

#include "firework_painter_test.moc"
