#include "paint/glow_cache.h"

#include "paint/gaussian_blur.h"
#include "paint/ink_bounds.h"
#include "paint/text_glow.h"
#include "paint/work_per_job.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
// Until the carousel sizes it from what its pages draw: a few dozen glows of a large word.
constexpr qsizetype kSharedBudgetBytes = 16 * 1024 * 1024;

QString keyFor(const QString& text, const QFont& font, double radius, qreal devicePixelRatio) {
  return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
      .arg(font.family())
      .arg(font.pixelSize())
      .arg(font.weight())
      .arg(font.letterSpacing())
      .arg(radius)
      .arg(devicePixelRatio)
      .arg(text);
}
}  // namespace

GlowCache::GlowCache(qsizetype byteBudget) : _glows(byteBudget) {}

GlowCache& GlowCache::shared() {
  static GlowCache cache(kSharedBudgetBytes);
  return cache;
}

double GlowCache::quantisedBlurRadius(double blurRadius) {
  return std::max(0.0, std::round(blurRadius / kBlurRadiusStep) * kBlurRadiusStep);
}

qreal GlowCache::keptRatio(qreal paintRatio, double blurRadius) {
  return glowRatioFor(paintRatio, sigmaForBlurRadius(quantisedBlurRadius(blurRadius)));
}

const GlowCache::Glow& GlowCache::glow(const QString& text, const QFont& font, double blurRadius,
                                       qreal paintRatio) {
  const double radius = quantisedBlurRadius(blurRadius);
  const qreal devicePixelRatio = keptRatio(paintRatio, radius);
  const QString key = keyFor(text, font, radius, devicePixelRatio);
  if (const Glow* found = _glows.object(key)) return *found;
  if (_oversized && _oversizedKey == key) return *_oversized;

  const Layout layout = _layoutFor(text, font, radius);
  ++_blursComputed;
  Glow glow = _inkCoverage(text, font, layout, devicePixelRatio);
  blurAlphaMask(glow.mask, layout.sigma * devicePixelRatio);
  return _keep(key, std::move(glow));
}

GlowCache::Glow GlowCache::_inkCoverage(const QString& text, const QFont& font, const Layout& layout,
                                        qreal devicePixelRatio) {
  QImage canvas = textCoverageCanvas(layout.size, devicePixelRatio);
  drawTextCoverageRows(canvas, text, font, layout.baseline, 0, canvas.height());
  return _cutToReach(canvas, layout, devicePixelRatio);
}

GlowCache::Glow GlowCache::_cutToReach(const QImage& canvas, const Layout& layout, qreal devicePixelRatio) {
  // The line's box is as tall as the font's whole line, and most of it stays
  // clear: only what the blur can reach from the glyphs is kept, and two
  // clear pixels beyond, so that a smoothly scaled draw samples the same
  // zeros at the edge. Whole device pixels are cut, so the glyphs keep their
  // place on the pixel grid and the blur its pixels.
  const int reach = blurExtent(layout.sigma * devicePixelRatio) + 2;
  const QRect kept = inkBoundsWithMargin(canvas, reach);
  if (kept.isEmpty()) return {QImage(), -layout.baseline};
  return {coverageOf(canvas, kept), -layout.baseline + QPointF(kept.topLeft()) / devicePixelRatio};
}

bool GlowCache::_holds(const QString& key) const {
  return _glows.contains(key) || (_oversized && _oversizedKey == key);
}

GlowCache::Preparation::Preparation(GlowCache& cache, QString text, QFont font, double blurRadius,
                                    qreal paintRatio)
    : _cache(cache),
      _text(std::move(text)),
      _font(std::move(font)),
      _radius(quantisedBlurRadius(blurRadius)),
      _devicePixelRatio(keptRatio(paintRatio, _radius)),
      _key(keyFor(_text, _font, _radius, _devicePixelRatio)),
      _layout(_layoutFor(_text, _font, _radius)),
      _deviceSigma(_layout.sigma * _devicePixelRatio),
      _passes(blurPassCount(_deviceSigma)),
      _canvasPixels(int(std::ceil(_layout.size.width() * _devicePixelRatio)),
                    int(std::ceil(_layout.size.height() * _devicePixelRatio))) {
  if (_inOneStep()) {
    _stepCount = 1;
    return;
  }
  // Whole lines are the unit: a step ends at the line that reaches its work,
  // and a pass's last band may be a sliver. The bound allows for both.
  const qsizetype pixels = qsizetype(_canvasPixels.width()) * _canvasPixels.height();
  const int glyphSteps = jobsFor(_canvasPixels.width(), _canvasPixels.height(), kDrawnPixelWork);
  const int blurSteps = int(_passes * ((pixels + kWorkPerJob - 1) / kWorkPerJob + 1));
  // The glyphs, one step taking their coverage, the blur, and a step to spare.
  _stepCount = glyphSteps + 1 + blurSteps + 1;
}

bool GlowCache::Preparation::_inOneStep() const {
  return qsizetype(_canvasPixels.width()) * _canvasPixels.height() <= kOneStepBlurPixels;
}

bool GlowCache::Preparation::step() {
  if (_kept || _cache._holds(_key)) {
    _kept = true;
    _canvas = QImage();
    _mask = QImage();
    return false;
  }
  if (_inOneStep()) {
    Glow coverage = _inkCoverage(_text, _font, _layout, _devicePixelRatio);
    blurAlphaMask(coverage.mask, _deviceSigma);
    _mask = std::move(coverage.mask);
    _offset = coverage.offset;
    _keep();
    return true;
  }
  if (_rowsDrawn < _canvasPixels.height()) {
    _drawGlyphs();
  } else if (!_canvas.isNull()) {
    _takeCoverage();
  } else {
    _blur(kWorkPerJob);
  }
  return true;
}

void GlowCache::Preparation::_drawGlyphs() {
  if (_canvas.isNull()) _canvas = textCoverageCanvas(_layout.size, _devicePixelRatio);
  const int end = std::min(_canvas.height(), _rowsDrawn + rowsPerJob(_canvas.width(), kDrawnPixelWork));
  drawTextCoverageRows(_canvas, _text, _font, _layout.baseline, _rowsDrawn, end);
  _rowsDrawn = end;
}

void GlowCache::Preparation::_takeCoverage() {
  Glow coverage = _cutToReach(_canvas, _layout, _devicePixelRatio);
  _canvas = QImage();
  _mask = std::move(coverage.mask);
  _offset = coverage.offset;
  if (_mask.isNull() || _passes == 0) _keep();
}

void GlowCache::Preparation::_blur(qsizetype work) {
  while (work > 0 && _pass < _passes) {
    const int lines = blurPassLines(_mask, _pass);
    const qsizetype lineWork = std::max(1, _pass % 2 == 0 ? _mask.width() : _mask.height());
    const int end = int(std::min<qsizetype>(lines, _linesBlurred + std::max<qsizetype>(1, work / lineWork)));
    blurAlphaMaskPass(_mask, _deviceSigma, _pass, _linesBlurred, end);
    work -= (end - _linesBlurred) * lineWork;
    _linesBlurred = end;
    if (_linesBlurred == lines) {
      ++_pass;
      _linesBlurred = 0;
    }
  }
  if (_pass == _passes) _keep();
}

void GlowCache::Preparation::_keep() {
  _kept = true;
  ++_cache._blursComputed;
  _cache._keep(_key, {std::move(_mask), _offset});
  _mask = QImage();
}

GlowCache::Layout GlowCache::_layoutFor(const QString& text, const QFont& font, double radius) {
  const QFontMetricsF metrics(font);
  const double sigma = sigmaForBlurRadius(radius);
  const int pad = blurExtent(sigma) + 2;
  const QSize size(int(std::ceil(metrics.horizontalAdvance(text))) + 2 * pad,
                   int(std::ceil(metrics.ascent() + metrics.descent())) + 2 * pad);
  return {size, QPointF(pad, pad + metrics.ascent()), sigma};
}

qsizetype GlowCache::bytesFor(const QString& text, const QFont& font, double blurRadius, qreal paintRatio) {
  const double radius = quantisedBlurRadius(blurRadius);
  const qreal devicePixelRatio = keptRatio(paintRatio, radius);
  const QSize size = _layoutFor(text, font, radius).size;
  // The line's whole box before it is cut down to the glyphs' reach: one byte
  // a pixel, rows padded to four bytes.
  const qsizetype width = qsizetype(std::ceil(size.width() * devicePixelRatio));
  const qsizetype height = qsizetype(std::ceil(size.height() * devicePixelRatio));
  return ((width + 3) / 4 * 4) * height;
}

void GlowCache::setByteBudget(qsizetype bytes) { _glows.setMaxCost(bytes); }

const GlowCache::Glow& GlowCache::_keep(const QString& key, Glow glow) {
  const qsizetype cost = glow.mask.sizeInBytes();
  _oversized.reset();
  _oversizedKey.clear();
  if (cost > _glows.maxCost()) {
    _oversizedKey = key;
    _oversized = std::make_unique<Glow>(std::move(glow));
    return *_oversized;
  }
  auto* kept = new Glow(std::move(glow));
  // Evicts the least recently used glows first, never the one just inserted.
  _glows.insert(key, kept, cost);
  return *kept;
}

qsizetype GlowCache::bytesUsed() const {
  return _glows.totalCost() + (_oversized ? _oversized->mask.sizeInBytes() : 0);
}

int GlowCache::size() const { return int(_glows.size()) + (_oversized ? 1 : 0); }

void GlowCache::clear() {
  _glows.clear();
  _oversized.reset();
  _oversizedKey.clear();
}

}  // namespace ui
