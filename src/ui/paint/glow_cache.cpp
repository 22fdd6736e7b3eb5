/*
 * Draws a line of text into an alpha mask, blurs it into a coloured image and keeps that under a
 * key of font, radius, colour and text. A list orders the entries from most to least recently used
 * and a hash points into it, so an insertion, removal or clear must change both, along with the
 * byte count.
 */
#include "ui/paint/glow_cache.h"

#include "ui/paint/gaussian_blur.h"
#include "ui/paint/styled_text.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace ui {

namespace {
// Enough for a few dozen glows of a large word, a few megabytes each at most.
constexpr qsizetype kSharedBudgetBytes = 48 * 1024 * 1024;

// The colour's alpha is masked off, so colours that differ only in alpha share one entry.
QString keyFor(const QString& text, const QFont& font, double radius, QRgb colour) {
  return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
      .arg(font.family())
      .arg(font.pixelSize())
      .arg(font.weight())
      .arg(font.letterSpacing())
      .arg(radius)
      .arg(colour & 0x00FFFFFF, 0, 16)
      .arg(text);
}
}  // namespace

GlowCache::GlowCache(qsizetype byteBudget) : _byteBudget(byteBudget) {}

GlowCache& GlowCache::shared() {
  static GlowCache cache(kSharedBudgetBytes);
  return cache;
}

double GlowCache::quantisedBlurRadius(double blurRadius) {
  return std::max(0.0, std::round(blurRadius / kBlurRadiusStep) * kBlurRadiusStep);
}

const GlowCache::Glow& GlowCache::glow(const QString& text, const QFont& font, double blurRadius,
                                       QRgb colour) {
  const double radius = quantisedBlurRadius(blurRadius);
  const QString key = keyFor(text, font, radius, colour);
  if (auto found = _index.find(key); found != _index.end()) {
    // Splicing moves the node without invalidating iterators, so the index needs no update.
    _entries.splice(_entries.begin(), _entries, found.value());
    return _entries.front().glow;
  }

  const QFontMetricsF metrics(font);
  const double sigma = sigmaForBlurRadius(radius);
  const int pad = blurExtent(sigma) + 2;
  const QSize size(int(std::ceil(metrics.horizontalAdvance(text))) + 2 * pad,
                   int(std::ceil(metrics.ascent() + metrics.descent())) + 2 * pad);
  QImage mask(size, QImage::Format_Alpha8);
  mask.fill(0);
  {
    QPainter p(&mask);
    drawTextRun(p, QPointF(pad, pad + metrics.ascent()), text, font, Qt::black);
  }
  // The baseline was drawn at (pad, pad + ascent); the offset is its negative, so drawing at
  // baseline + offset puts the glow under the glyphs.
  Glow glow{colouredBlur(mask, sigma, QColor::fromRgb(colour)), QPointF(-pad, -pad - metrics.ascent())};
  ++_blursComputed;
  _bytesUsed += glow.image.sizeInBytes();
  _entries.push_front({key, std::move(glow)});
  _index.insert(key, _entries.begin());
  evictToBudget();
  return _entries.front().glow;
}

void GlowCache::evictToBudget() {
  // The newest entry always stays, even when it alone exceeds the budget.
  while (_bytesUsed > _byteBudget && _entries.size() > 1) {
    _bytesUsed -= _entries.back().glow.image.sizeInBytes();
    // The key is read from the entry itself, so the index goes first and the entry after it.
    _index.remove(_entries.back().key);
    _entries.pop_back();
  }
}

void GlowCache::clear() {
  _entries.clear();
  _index.clear();
  _bytesUsed = 0;
}

}  // namespace ui
