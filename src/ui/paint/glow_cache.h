#pragma once

// Blurred glows of single lines of text, each blurred once and kept in a
// least-recently-used cache bounded in bytes, so that a pulse that repeats the
// same sizes and blur radii reuses its blurs instead of recomputing them. A
// glow is coverage alone, one byte per device pixel; it takes its colour
// when drawn (MaskTinter).

#include <QCache>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRgb>
#include <QString>

#include <memory>

namespace ui {

class GlowCache {
 public:
  struct Glow {
    QImage mask;     // Format_Alpha8 at the device pixel ratio asked for
    QPointF offset;  // the mask's top-left relative to the text's baseline origin, in logical pixels
  };

  explicit GlowCache(qsizetype byteBudget);
  GlowCache(const GlowCache&) = delete;
  GlowCache& operator=(const GlowCache&) = delete;

  // The cache every painter of styled text shares.
  static GlowCache& shared();

  // Blur radii are rounded to this step before blurring: a change smaller than
  // half a step is invisible in a glow and would otherwise defeat the cache.
  static constexpr double kBlurRadiusStep = 1.0;
  static double quantisedBlurRadius(double blurRadius);

  // The glow of `text` in `font` with the given shadow blur radius, made at
  // the device pixel ratio it will be drawn at. The reference stays valid
  // until the next call.
  const Glow& glow(const QString& text, const QFont& font, double blurRadius, qreal devicePixelRatio);
  // Glows no longer carry a colour; a colour passed where the ratio goes must not compile.
  const Glow& glow(const QString&, const QFont&, double, QRgb) = delete;

  // The bytes glow() keeps for this glow, known without blurring it.
  static qsizetype bytesFor(const QString& text, const QFont& font, double blurRadius,
                            qreal devicePixelRatio);
  // The most the cache holds; it drops the least recently used glows to stay under it.
  void setByteBudget(qsizetype bytes);
  qsizetype byteBudget() const { return _glows.maxCost(); }

  qint64 blursComputed() const { return _blursComputed; }
  // The bytes of every mask held, the oversized one included.
  qsizetype bytesUsed() const;
  int size() const;
  void clear();

 private:
  const Glow& _keep(const QString& key, Glow glow);
  struct Layout {
    QSize size;  // logical pixels
    QPointF baseline;
    double sigma;
  };
  static Layout _layoutFor(const QString& text, const QFont& font, double radius);

  QCache<QString, Glow> _glows;
  // QCache deletes on insert an entry dearer than its whole budget; the newest
  // glow must outlive the call that returns it, so such a glow waits here
  // until the next one replaces it.
  QString _oversizedKey;
  std::unique_ptr<Glow> _oversized;
  qint64 _blursComputed = 0;
};

}  // namespace ui
