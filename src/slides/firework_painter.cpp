#include "slides/firework_painter.h"

#include "paint/device_pixel_ratio.h"
#include "paint/gaussian_blur.h"
#include "paint/mask_tinter.h"
#include "paint/ratio_painter.h"

#include <QHash>

#include <cmath>
#include <random>

namespace slides {

namespace {

// Blurred dots are drawn from sprites: one per radius step, any colour.
constexpr double kRadiusStep = 0.5;

// std::uniform_real_distribution's output differs between library versions;
// the generator's own sequence is fixed by the standard.
double unitDraw(std::mt19937& generator) { return double(generator()) * 0x1p-32; }

int spritePad(double radius) {
  return int(std::ceil(radius)) + ui::blurExtent(FireworkPainter::kBlurSigma) + 1;
}

struct Sprite {
  QImage mask;  // the blurred disc's coverage (Alpha8), tinted as it is drawn
  int pad = 0;  // the disc's centre sits at (pad, pad), in logical pixels
};

// Kept as coverage alone, one byte a pixel and one mask for every colour:
// eleven radius steps come to about 0.1 MB at ratio 2, where five colours in
// four bytes a pixel took 2.5 MB. Tinting the eighteen dots of a frame costs
// about as many pixels as the burst's own canvas.
const Sprite& dotSprite(int radiusSteps, qreal devicePixelRatio) {
  static QHash<quint64, Sprite> cache;
  // The ratio in 1/64ths keeps fractional ratios such as 1.25 and 1.5 apart.
  const quint64 key = (quint64(std::lround(devicePixelRatio * 64)) << 16) | quint64(radiusSteps);
  auto it = cache.find(key);
  if (it != cache.end()) return *it;
  const double radius = radiusSteps * kRadiusStep;
  Sprite sprite;
  sprite.pad = spritePad(radius);
  const int side = int(std::ceil(2 * sprite.pad * devicePixelRatio));
  QImage mask(side, side, QImage::Format_Alpha8);
  mask.setDevicePixelRatio(devicePixelRatio);
  mask.fill(0);
  {
    ui::RatioPainter p(&mask);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(sprite.pad, sprite.pad), radius, radius);
  }
  ui::blurAlphaMask(mask, FireworkPainter::kBlurSigma * devicePixelRatio);
  sprite.mask = std::move(mask);
  return *cache.insert(key, std::move(sprite));
}

}  // namespace

std::vector<FireworkPainter::Dot> FireworkPainter::dotsAt(double t, QSizeF size) const {
  std::mt19937 generator(static_cast<std::mt19937::result_type>(seed));
  std::vector<Dot> dots;
  dots.reserve(std::size_t(kParticleCount));
  const double radius = (1.0 - 0.5 * t) * kStartRadius;
  const double opacity = 1.0 - (1.0 - kFinalOpacity) * t;
  for (int i = 0; i < kParticleCount; ++i) {
    const double r1 = unitDraw(generator);
    const double r2 = unitDraw(generator);
    const double r3 = unitDraw(generator);
    const double x = r1 * (size.width() - 2 * kSideInset) + kSideInset;
    const double y = r2 * kBandHeight + size.height() * kBaseLine - (r3 * kRiseSpread + kMinRise) * t;
    dots.push_back(
        {QPointF(x, y), radius, ui::palette::withOpacity(colors[std::size_t(i) % colors.size()], opacity)});
  }
  return dots;
}

void FireworkPainter::paint(QPainter& canvas, QSizeF size) const {
  const double t = controller->value();
  const double savedOpacity = canvas.opacity();
  const qreal devicePixelRatio = ui::paintDevicePixelRatio(canvas);
  for (const Dot& dot : dotsAt(t, size)) {
    const int steps = int(std::lround(dot.radius / kRadiusStep));
    const Sprite& sprite = dotSprite(steps, devicePixelRatio);
    canvas.setOpacity(savedOpacity * dot.color.alphaF());
    const QPointF centre(std::round(dot.centre.x()), std::round(dot.centre.y()));
    ui::MaskTinter::shared().draw(canvas, centre - QPointF(sprite.pad, sprite.pad), sprite.mask,
                                  QColor::fromRgb(dot.color.rgb() | 0xFF000000u));
  }
  canvas.setOpacity(savedOpacity);
}

QRectF FireworkPainter::paintBounds(QSizeF size) {
  const double spill = spritePad(kStartRadius) + 1;
  const double top = size.height() * kBaseLine - kMinRise - kRiseSpread - spill;
  const double bottom = size.height() * kBaseLine + kBandHeight + spill;
  return QRectF(QPointF(kSideInset - spill, top), QPointF(size.width() - kSideInset + spill, bottom))
      .united(QRectF(QPointF(0, 0), size));
}

}  // namespace slides
