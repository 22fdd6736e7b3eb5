// The slides on a panel of device pixel ratio 2: images the slides cache (the
// slogan's done view) must be as sharp as text drawn directly (the brand word).

#include "slides/slogan_typing_page.h"
#include "slides/taviro_typing_page.h"
#include "support/failure_pictures.h"
#include "support/slide_stage.h"
#include "support/test_registry.h"

#include <QtTest>

#include <algorithm>

namespace slides_device_pixel_ratio_pictures_test {

using slides::SloganTypingPageState;
using slides::TaviroTypingPageState;
using testing_support::SlideStage;

namespace {

constexpr qreal kRatio = 2.0;
// Glyph edges against the background, in the sum of the three channels (of 765);
// the slogan's weakest colour, purple, stands about 275 above its indigo.
constexpr int kMinEdgeContrast = 150;
// Enough edges for a median to say something about the glyphs.
constexpr int kMinEdges = 100;
// How much wider the cached view's edges may ramp than directly drawn ones.
constexpr double kAllowedSoftness = 1.25;

const slides::SloganTypingPage kSlogan;
const slides::TaviroTypingPage kBrand;

QImage grabAtRatio(QWidget* slide) {
  QImage image(slide->size() * kRatio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(kRatio);
  image.fill(Qt::magenta);
  slide->render(&image);
  return image;
}

// The width, in device pixels, over which a monotone step from `from` to `to`
// climbs from 10 % to 90 % of its height, between samples linearly.
double rampWidth(const std::vector<int>& levels, int from, int to) {
  const double low = levels[from] + 0.1 * (levels[to] - levels[from]);
  const double high = levels[from] + 0.9 * (levels[to] - levels[from]);
  auto crossing = [&](double level) {
    for (int i = from; i < to; ++i) {
      const double a = levels[i] - level, b = levels[i + 1] - level;
      if ((a <= 0 && b > 0) || (a >= 0 && b < 0)) return i + a / (a - b);
    }
    return double(to);
  };
  return std::abs(crossing(high) - crossing(low));
}

// The 10–90 % ramp widths of every strong edge met along the image's rows.
std::vector<double> edgeRamps(const QImage& image) {
  std::vector<double> ramps;
  std::vector<int> levels(std::size_t(image.width()));
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) levels[x] = qRed(row[x]) + qGreen(row[x]) + qBlue(row[x]);
    int start = 0, direction = 0;
    for (int x = 1; x <= image.width(); ++x) {
      const int step = x < image.width() ? levels[x] - levels[x - 1] : 0;
      const int sign = (step > 0) - (step < 0);
      if (x < image.width() && (sign == 0 || direction == 0 || sign == direction)) {
        if (direction == 0) direction = sign;
        if (sign == 0 && direction == 0) start = x;
        continue;
      }
      if (std::abs(levels[x - 1] - levels[start]) >= kMinEdgeContrast)
        ramps.push_back(rampWidth(levels, start, x - 1));
      start = x - 1;
      direction = sign;
    }
  }
  return ramps;
}

double median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

}  // namespace

class DevicePixelRatioPicturesTest : public QObject {
  Q_OBJECT

 private slots:
  void sloganDoneViewIsAsSharpAsTheBrandWordDrawnDirectly();
};

void DevicePixelRatioPicturesTest::sloganDoneViewIsAsSharpAsTheBrandWordDrawnDirectly() {
  testing_support::FailurePictures pictures;
  SlideStage brandStage(kBrand);
  // The whole word typed, before its pulse and glow begin.
  brandStage.advanceTo(5 * TaviroTypingPageState::kTypingPeriodMs);
  auto* brand = brandStage.state<TaviroTypingPageState>();
  QCOMPARE(brand->devicePixelRatioF(), kRatio);
  QCOMPARE(brand->shownText(), TaviroTypingPageState::kBrand);
  const QImage direct = pictures.keep(grabAtRatio(brand), "brand word");

  SlideStage sloganStage(kSlogan);
  // The first tick of the done view, where its pulse starts at exactly 1.
  const int doneTick = int(SloganTypingPageState::kSlogan.size()) + 1;
  sloganStage.advanceTo(doneTick * SloganTypingPageState::kTypingPeriodMs);
  auto* slogan = sloganStage.state<SloganTypingPageState>();
  QVERIFY(slogan->typingDone());
  QCOMPARE(slogan->pulseScale(), 1.0);
  const QImage cached = pictures.keep(grabAtRatio(slogan), "slogan done view");

  const std::vector<double> directRamps = edgeRamps(direct);
  const std::vector<double> cachedRamps = edgeRamps(cached);
  QVERIFY2(directRamps.size() >= kMinEdges && cachedRamps.size() >= kMinEdges,
           qPrintable(
               QStringLiteral("edges: brand %1, slogan %2").arg(directRamps.size()).arg(cachedRamps.size())));
  const double directWidth = median(directRamps);
  const double cachedWidth = median(cachedRamps);
  QVERIFY2(
      cachedWidth <= directWidth * kAllowedSoftness,
      qPrintable(QStringLiteral("median 10-90 % edge ramp: slogan done view %1 device pixels over %2 edges, "
                                "brand word %3 over %4")
                     .arg(cachedWidth, 0, 'f', 2)
                     .arg(cachedRamps.size())
                     .arg(directWidth, 0, 'f', 2)
                     .arg(directRamps.size())));
}

namespace {
int runDevicePixelRatioPicturesTest(int argc, char** argv) {
  // The ratio of a 2160 × 3840 panel showing the kiosk's 1080 × 1920 layout;
  // Qt reads it once, when the application starts.
  qputenv("QT_SCALE_FACTOR", QByteArray::number(kRatio));
  QApplication app(argc, argv);
  DevicePixelRatioPicturesTest test;
  return QTest::qExec(&test, argc, argv);
}
}  // namespace
KIOSK_TEST_CUSTOM_MAIN(runDevicePixelRatioPicturesTest)

}  // namespace slides_device_pixel_ratio_pictures_test

#include "device_pixel_ratio_pictures_test.moc"
